// A red dot with a halo that spreads and fades every 2 seconds, for as long
// as it shows.
import QtQuick
import Velora.Brand

Item {
    id: ponto
    readonly property color vermelho: Estilo.aoVivo
    width: 6
    height: 6

    property real fase: 0
    NumberAnimation {
        target: ponto
        property: "fase"
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
        running: ponto.visible
    }

    Rectangle {
        anchors.centerIn: parent
        width: ponto.width + 2 * 7 * ponto.fase
        height: width
        radius: width / 2
        color: ponto.vermelho
        opacity: 0.5 * (1 - ponto.fase)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: ponto.vermelho
    }
}
