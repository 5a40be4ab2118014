// The stage preview's small overlay: play/pause, volume and full screen,
// shown while the pointer moves over the picture.
import QtQuick
import Velora.Brand
import Velora.Player

Item {
    id: controlos
    objectName: "controlosPalco"
    required property PlayerScreenState estado
    // The page shows one of the two sets; the other stays out of the way.
    property bool ativo: true
    implicitHeight: Estilo.leitorBarra

    opacity: estado.controlosVisiveis ? 1 : 0
    visible: controlos.ativo && controlos.opacity > 0
    Behavior on opacity { NumberAnimation { duration: Estilo.leitorTransicao } }

    HoverHandler { id: sobre }
    Binding {
        target: controlos.estado
        when: controlos.ativo
        property: "controlosRetidos"
        value: sobre.hovered
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Estilo.leitorSombra }
        }
    }
    Row {
        anchors { left: parent.left; leftMargin: Estilo.espacoPequeno; verticalCenter: parent.verticalCenter }
        BotaoControlo {
            objectName: "palcoPausa"
            anchors.verticalCenter: parent.verticalCenter
            icone: controlos.estado.player.pausa ? "play_arrow" : "pause"
            rotulo: controlos.estado.player.pausa ? "Reproduzir" : "Pausa"
            onClicked: controlos.estado.alternarPausa()
        }
        ControloVolume { estado: controlos.estado }
    }
    BotaoControlo {
        objectName: "palcoEcraInteiro"
        anchors { right: parent.right; rightMargin: Estilo.espacoPequeno; verticalCenter: parent.verticalCenter }
        icone: controlos.estado.ecraInteiro ? "fullscreen_exit" : "fullscreen"
        rotulo: controlos.estado.ecraInteiro ? "Sair do ecrã inteiro" : "Ecrã inteiro"
        onClicked: controlos.estado.alternarEcraInteiro()
    }
}
