// A small circular progress indicator in the accent colour, 22 points
// square, with 10 points of space above and below.
import QtQuick
import QtQuick.Controls
import Velora.Brand

Item {
    implicitWidth: 22
    implicitHeight: 22 + 2 * 10
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        width: 22
        height: 22
        padding: 0
        running: parent.visible
        palette.dark: Tema.accent
    }
}
