// A shield, filled or as an outline, drawn as a path: the icon font has only
// the filled shield.
import QtQuick
import QtQuick.Shapes

Item {
    id: escudo
    property bool cheio: false
    property color cor: "white"
    implicitWidth: 28
    implicitHeight: 28

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            // The 24-point outline, scaled to the item.
            scale: Qt.size(escudo.width / 24, escudo.height / 24)
            strokeColor: escudo.cor
            strokeWidth: escudo.cheio ? 0 : 1.8
            fillColor: escudo.cheio ? escudo.cor : "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M12 2 L4 5.5 V11 C4 16 7.4 20.5 12 22 C16.6 20.5 20 16 20 11 V5.5 Z" }
        }
    }
}
