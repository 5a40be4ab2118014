// A red dot with a halo that spreads and fades every 2 seconds, for as long
// as it shows; its phase comes from the dots' shared clock (PulseState says
// why it steps instead of animating).
import QtQuick
import Velora.Brand
import Velora.Components

Item {
    id: ponto
    readonly property color vermelho: Estilo.aoVivo
    width: 6
    height: 6

    PulseState {
        id: estado
        ativo: ponto.visible
    }

    Rectangle {
        anchors.centerIn: parent
        width: ponto.width + 2 * 7 * estado.fase
        height: width
        radius: width / 2
        color: ponto.vermelho
        opacity: 0.5 * (1 - estado.fase)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: ponto.vermelho
    }
}
