// Jumps 10 seconds back (atras) or forward; where it lands is the state's.
import QtQuick
import Velora.Player

BotaoControlo {
    id: salto
    required property PlayerScreenState estado
    property bool atras: false
    objectName: atras ? "saltoAtras" : "saltoFrente"
    icone: atras ? "replay_10" : "forward_10"
    rotulo: atras ? "Recuar 10 segundos" : "Avançar 10 segundos"
    onClicked: salto.estado.saltar(salto.atras)
}
