// A link of the extras line: a dark rounded button, its icon in the accent
// colour and its label in white.
import QtQuick
import Velora.Brand

Rectangle {
    id: botao
    property string icone
    property string rotulo
    signal aoTocar()
    objectName: "link:" + rotulo
    implicitWidth: linha.implicitWidth + 28
    implicitHeight: 36
    radius: 10
    color: rato.containsMouse ? "#FF3A3A3A" : "#FF2C2C2C"
    Row {
        id: linha
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 18
            color: Tema.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.rotulo
            color: "white"
            font.family: Tema.fonteTexto
            font.pixelSize: 13
            font.weight: Font.DemiBold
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
