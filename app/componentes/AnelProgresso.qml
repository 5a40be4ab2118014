// A spinning progress ring in one colour.
import QtQuick
import QtQuick.Shapes
import Velora.Brand

Item {
    id: anel
    property color cor: Tema.texto
    property real espessura: 3
    implicitWidth: 40
    implicitHeight: 40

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
