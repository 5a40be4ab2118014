// One rail entry: selected, hovered or plain, changing over 140 ms.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: item
    property string icone
    property string rotulo
    property bool selecionado: false
    property bool emCima: false
    signal aoTocar()
    objectName: "rail:" + rotulo

    readonly property color corConteudo: selecionado ? Estilo.accent : (emCima ? Estilo.texto : Estilo.textoApagado)

    width: 64
    height: 60
    radius: Estilo.raio
    color: selecionado ? Estilo.acentoFundo
                       : (emCima ? Estilo.realceLeve : "transparent")
    border.width: selecionado ? 1 : 0
    border.color: Estilo.acentoBrilho
    Behavior on color { ColorAnimation { duration: 140 } }

    Column {
        anchors.centerIn: parent
        spacing: Estilo.espacoMinimo
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.icone
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.icone
            color: item.corConteudo
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.rotulo
            font.family: Estilo.fonteTexto
            font.pointSize: Estilo.pontos(Estilo.letraRotuloRail)
            font.weight: Font.DemiBold
            color: item.corConteudo
            Behavior on color { ColorAnimation { duration: 140 } }
        }
    }

    AreaBotao {
        text: item.rotulo
        raio: item.radius
        onHoveredChanged: item.emCima = hovered
        onClicked: item.aoTocar()
    }
}
