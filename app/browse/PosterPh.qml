// The poster placeholder: a dark grey box with a film symbol in the middle.
import QtQuick
import Velora.Brand

Rectangle {
    objectName: "posterPh"
    color: Estilo.superficieRealce
    Text {
        anchors.centerIn: parent
        text: "movie"
        font.family: Estilo.fonteIcones
        // In proportion to the frame, never under the smallest icon.
        font.pixelSize: Math.max(Estilo.iconeMinimo, Math.min(parent.width, parent.height) * 0.3)
        color: Estilo.iconeApagado
    }
}
