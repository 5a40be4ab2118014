// The poster placeholder: a dark grey box with a film symbol in the middle.
import QtQuick
import Velora.Brand

Rectangle {
    objectName: "posterPh"
    color: "#FF2E2E2E"
    Text {
        anchors.centerIn: parent
        text: "movie"
        font.family: Tema.fonteIcones
        font.pixelSize: Math.max(16, Math.min(parent.width, parent.height) * 0.3)
        color: Tema.iconeApagado
    }
}
