// A rounded button 42 points high with an icon and a label: filled with the
// accent when `principal`, faint with a light outline otherwise.
import QtQuick
import Velora.Brand

Rectangle {
    id: botao
    property bool principal: false
    property string icone
    property string rotulo
    property color corIcone: Tema.texto
    signal aoTocar()
    objectName: "btn:" + rotulo

    implicitWidth: linha.implicitWidth + 2 * 18
    implicitHeight: 42
    radius: 12
    color: principal ? Tema.accent : (rato.containsMouse ? "#1FFFFFFF" : "#14FFFFFF")
    border.width: principal ? 0 : 1
    border.color: "#33FFFFFF"

    Row {
        id: linha
        anchors.centerIn: parent
        spacing: Tema.espacoPequeno
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 18
            color: botao.principal ? Tema.onAccent : botao.corIcone
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.rotulo
            font.family: Tema.fonteTexto
            font.pixelSize: 14
            font.weight: Font.Bold
            color: botao.principal ? Tema.onAccent : Tema.texto
        }
    }

    MouseArea {
        id: rato
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: botao.aoTocar()
    }
}
