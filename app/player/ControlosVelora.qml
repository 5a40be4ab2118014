// The full-window player's control bar: the seek bar over one row of buttons
// (play/pause, 10 s back and forward, volume, elapsed and total time, a gap,
// subtitles, audio, full screen). It fades in and out with the state's
// controlosVisiveis; while the pointer is over it or a menu is open it stays.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Brand
import Velora.Player

Item {
    id: controlos
    objectName: "controlosVelora"
    required property PlayerScreenState estado
    // The page shows one of the two sets; the other stays out of the way.
    property bool ativo: true
    readonly property Leitor leitor: estado.player
    implicitHeight: Estilo.leitorBarra + busca.height

    opacity: estado.controlosVisiveis ? 1 : 0
    visible: controlos.ativo && controlos.opacity > 0
    Behavior on opacity { NumberAnimation { duration: Estilo.leitorTransicao } }

    HoverHandler { id: sobre }
    Binding {
        target: controlos.estado
        when: controlos.ativo
        property: "controlosRetidos"
        value: sobre.hovered || legendas.aberto || audio.aberto
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Estilo.leitorSombra }
        }
    }

    // The seek bar: 3.2 high, 5.6 under the pointer, a thumb of 12; seeks
    // when let go, so dragging does not flood the engine.
    Slider {
        id: busca
        objectName: "barraBusca"
        anchors { left: parent.left; right: parent.right; top: parent.top
                  leftMargin: Estilo.espacoGrande; rightMargin: Estilo.espacoGrande }
        height: Estilo.leitorPolegar + Estilo.espacoPequeno
        padding: 0
        from: 0
        to: Math.max(controlos.leitor.duracao, 0.001)
        enabled: controlos.leitor.duracao > 0
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        Binding on value {
            when: !busca.pressed
            value: controlos.leitor.posicao
        }
        onPressedChanged: if (!busca.pressed) controlos.estado.procurarSegundos(busca.value)
        background: Rectangle {
            x: busca.leftPadding
            y: busca.topPadding + busca.availableHeight / 2 - height / 2
            width: busca.availableWidth
            height: busca.hovered || busca.pressed ? Estilo.leitorBuscaAlturaRealce : Estilo.leitorBuscaAltura
            radius: height / 2
            color: Estilo.leitorBuscaResto
            Rectangle {
                objectName: "buscaTocada"
                width: busca.visualPosition * parent.width
                height: parent.height
                radius: parent.radius
                color: Estilo.leitorBusca
            }
        }
        handle: Rectangle {
            x: busca.leftPadding + busca.visualPosition * (busca.availableWidth - width)
            y: busca.topPadding + busca.availableHeight / 2 - height / 2
            width: Estilo.leitorPolegar
            height: Estilo.leitorPolegar
            radius: width / 2
            color: Estilo.leitorBusca
            visible: busca.enabled
        }
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                  leftMargin: Estilo.espacoPequeno; rightMargin: Estilo.espacoPequeno }
        height: Estilo.leitorBarra
        spacing: 0

        BotaoControlo {
            objectName: "botaoPausa"
            icone: controlos.leitor.pausa ? "play_arrow" : "pause"
            rotulo: controlos.leitor.pausa ? "Reproduzir" : "Pausa"
            onClicked: controlos.estado.alternarPausa()
        }
        BotaoSalto { estado: controlos.estado; atras: true }
        BotaoSalto { estado: controlos.estado; atras: false }
        ControloVolume { estado: controlos.estado }
        Text {
            objectName: "tempo"
            Layout.leftMargin: Estilo.espacoMedio
            text: controlos.estado.tempo(controlos.leitor.posicao, controlos.leitor.duracao)
                  + (controlos.leitor.duracao > 0
                     ? " / " + controlos.estado.tempo(controlos.leitor.duracao, controlos.leitor.duracao) : "")
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        Item { Layout.fillWidth: true }
        MenuFaixas { id: legendas; estado: controlos.estado; audio: false }
        MenuFaixas { id: audio; estado: controlos.estado; audio: true }
        BotaoControlo {
            objectName: "botaoEcraInteiro"
            icone: controlos.estado.ecraInteiro ? "fullscreen_exit" : "fullscreen"
            rotulo: controlos.estado.ecraInteiro ? "Sair do ecrã inteiro" : "Ecrã inteiro"
            onClicked: controlos.estado.alternarEcraInteiro()
        }
    }
}
