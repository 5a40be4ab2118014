// A rounded button 42 points high with an icon and a label: filled with the
// accent when `principal`, faint with a light outline otherwise.
import QtQuick
import Velora.Brand

Rectangle {
    id: botao
    property bool principal: false
    property string icone
    property string rotulo
    property color corIcone: Estilo.texto
    signal aoTocar()
    objectName: "btn:" + rotulo

    implicitWidth: linha.implicitWidth + 2 * 18
    implicitHeight: 42
    radius: 12
    color: principal ? Estilo.accent : (rato.hovered ? Estilo.vidroRealceForte : Estilo.vidroForte)
    border.width: principal ? 0 : 1
    border.color: Estilo.contornoForte

    Row {
        id: linha
        anchors.centerIn: parent
        spacing: Estilo.espacoPequeno
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.icone
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.iconePequeno
            color: botao.principal ? Estilo.sobreAcento : botao.corIcone
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.rotulo
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
            font.weight: Font.Bold
            color: botao.principal ? Estilo.sobreAcento : Estilo.texto
        }
    }

    AreaBotao {
        id: rato
        text: botao.rotulo
        raio: botao.radius
        anchors.fill: parent
        onClicked: botao.aoTocar()
    }
}
