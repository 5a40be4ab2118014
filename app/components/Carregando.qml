// The loading indicator: a ring that spins while it is visible, in the accent
// colour unless told otherwise. Drawn by hand instead of the toolkit's busy
// indicator, whose Basic style paints with the palette's dark colour, which
// the theme sets to almost the page's colour.
import QtQuick
import QtQuick.Shapes
import Velora.Brand

Item {
    id: anel
    property real tamanho: 40
    property color cor: Estilo.accent
    property real espessura: 3
    implicitWidth: tamanho
    implicitHeight: tamanho

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: anel.cor
            strokeWidth: anel.espessura
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: anel.width / 2
                centerY: anel.height / 2
                radiusX: anel.width / 2 - anel.espessura
                radiusY: anel.height / 2 - anel.espessura
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: anel.visible
        }
    }
}
