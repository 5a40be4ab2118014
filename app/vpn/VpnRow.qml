// The VPN row of the settings screen: the tunnel on or off, and its switch.
// Without the panel's VPN it only says how to get it.
import QtQuick
import QtQuick.Controls.Basic
import Velora.Brand
import Velora.Components
import Velora.Vpn

Item {
    id: linha
    objectName: "vpnRow"
    implicitWidth: 520
    implicitHeight: Math.max(conteudo.implicitHeight, 44) + 2 * 12

    VpnRowState { id: estado }

    readonly property color corDestaque: estado.ligada ? Tema.accent : Estilo.textoSuave

    Row {
        id: conteudo
        anchors.left: parent.left
        anchors.right: comando.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Escudo {
            objectName: "vpnEscudo"
            anchors.verticalCenter: parent.verticalCenter
            cheio: estado.ativa && estado.ligada
            cor: estado.ativa ? linha.corDestaque : Estilo.textoApagado
        }

        Text {
            objectName: "vpnInativa"
            visible: !estado.ativa
            anchors.verticalCenter: parent.verticalCenter
            width: conteudo.width - 42
            text: estado.textoInativa
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Tema.fonteTexto
            font.pixelSize: Estilo.letraPequena
            color: Estilo.textoSuave
        }

        Column {
            visible: estado.ativa
            anchors.verticalCenter: parent.verticalCenter
            width: conteudo.width - 42
            spacing: 3
            Text {
                objectName: "vpnTitulo"
                text: estado.titulo
                textFormat: Text.PlainText
                font.family: Tema.fonteTexto
                font.pixelSize: Estilo.letraBotao
                font.weight: Font.Bold
                color: linha.corDestaque
            }
            Text {
                objectName: "vpnSubtitulo"
                width: parent.width
                // The brand's name is the panel's text: plain, never markup.
                text: estado.subtitulo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Tema.fonteTexto
                font.pixelSize: Estilo.letraLegenda
                color: Estilo.textoApagado
            }
        }
    }

    Item {
        id: comando
        visible: estado.ativa
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 52
        height: 32

        Carregando {
            objectName: "vpnAnel"
            anchors.centerIn: parent
            visible: estado.ocupado
            tamanho: 22
            espessura: 2.5
        }

        Switch {
            id: interruptor
            objectName: "vpnSwitch"
            anchors.centerIn: parent
            visible: !estado.ocupado
            // Shows the tunnel, not where the hand left it.
            checked: estado.ligada
            onToggled: estado.toggle(interruptor.checked)
            indicator: Rectangle {
                implicitWidth: 46
                implicitHeight: 26
                radius: 13
                color: interruptor.checked ? Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.45) : Estilo.contornoForte
                Rectangle {
                    x: interruptor.checked ? parent.width - width - 3 : 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: interruptor.checked ? Tema.accent : Estilo.interruptorDesligado
                }
            }
        }

        // The switch follows `ligada` again after the hand moved it.
        Connections {
            target: estado
            function onEstadoChanged() { interruptor.checked = estado.ligada }
        }
    }
}
