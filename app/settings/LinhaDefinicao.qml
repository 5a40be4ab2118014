// A label/value row of a settings card: the label in grey on the left, the
// value in white on the right and, with `copia`, a button that copies it.
// Values may come from the service (the account, the support contact): plain
// text only.
import QtQuick
import Velora.Brand
import Velora.Components

Item {
    id: linha
    property string rotulo
    // Names the row for tests and tools.
    property string chave
    property string valor
    // The text the copy button copies; no button when empty.
    property string copia
    signal copiar()
    objectName: "linha:" + chave
    width: parent ? parent.width : 0
    implicitHeight: 44

    Text {
        id: textoRotulo
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        text: linha.rotulo
        color: Estilo.textoApagado
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraCorpo
    }
    TextoExterno {
        objectName: "valor:" + linha.chave
        anchors {
            left: textoRotulo.right; leftMargin: Estilo.espacoGrande
            right: botaoCopiar.visible ? botaoCopiar.left : parent.right
            rightMargin: botaoCopiar.visible ? Estilo.espacoPequeno : 0
            verticalCenter: parent.verticalCenter
        }
        horizontalAlignment: Text.AlignRight
        text: linha.valor
        elide: Text.ElideRight
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraCorpo
        font.weight: Font.DemiBold
    }
    Rectangle {
        id: botaoCopiar
        visible: linha.copia !== ""
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 32
        height: 32
        radius: width / 2
        color: areaCopiar.hovered ? Estilo.realceTexto : "transparent"
        Text {
            anchors.centerIn: parent
            text: "content_copy"
            color: Estilo.textoSuave
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.iconePequeno
        }
        AreaBotao {
            id: areaCopiar
            objectName: "copiar:" + linha.chave
            text: "Copiar " + linha.rotulo
            raio: botaoCopiar.radius
            onClicked: linha.copiar()
        }
    }
}
