// The keyboard focus ring: an accent outline just outside the control, shown
// only while `mostrar` (a control's visualFocus: focus from the keyboard, never
// from a click).
import QtQuick
import Velora.Brand

Rectangle {
    objectName: "anelFoco"
    property bool mostrar: false
    property real raio: 0
    anchors.fill: parent
    anchors.margins: -Estilo.focoEspessura
    radius: raio > 0 ? raio + Estilo.focoEspessura : 0
    color: "transparent"
    border.width: Estilo.focoEspessura
    border.color: Estilo.accent
    visible: mostrar
}
