// A round translucent button over the preview, its label as a tooltip.
import QtQuick
import QtQuick.Controls
import Velora.Brand

Rectangle {
    id: botao
    property string icone
    property string rotulo
    signal aoTocar()
    objectName: "stageBtn:" + icone
    width: 38
    height: 38
    radius: 19
    color: rato.containsMouse ? "#B3000000" : "#80000000"

    Text {
        anchors.centerIn: parent
        text: botao.icone
        font.family: Tema.fonteIcones
        font.pixelSize: 19
        color: "white"
    }
    MouseArea {
        id: rato
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: botao.aoTocar()
    }
    ToolTip.visible: rato.containsMouse
    ToolTip.text: botao.rotulo
    ToolTip.delay: 400
}
