// A season chip: a pill 38 points high, filled with the accent when
// selected, dark (lighter under the pointer) with a faint outline otherwise.
import QtQuick
import Velora.Brand
import Velora.Componentes

Rectangle {
    id: ficha
    property string rotulo
    property bool selecionada: false
    signal aoTocar()
    readonly property bool emCima: rato.containsMouse
    objectName: "ficha:" + rotulo
    implicitWidth: Math.max(52, texto.implicitWidth + 32)
    implicitHeight: 38
    radius: height / 2
    color: ficha.selecionada ? Tema.accent : (ficha.emCima ? "#FF3A3A3A" : "#FF2A2A2A")
    border.width: 1
    border.color: ficha.selecionada ? Tema.accent : "#22FFFFFF"
    Behavior on color { ColorAnimation { duration: 130 } }
    Behavior on border.color { ColorAnimation { duration: 130 } }

    TextoExterno {
        id: texto
        anchors.centerIn: parent
        text: ficha.rotulo
        color: ficha.selecionada ? Tema.onAccent : "white"
        font.family: Tema.fonteTexto
        font.pixelSize: 13
        font.weight: Font.Bold
    }
    MouseArea {
        id: rato
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: ficha.aoTocar()
    }
}
