// A track menu: an icon button that opens, over itself, the tracks of its
// kind as they are at that moment, the current one checked. Names and the
// choice come from the state.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Player
import Velora.Components

BotaoControlo {
    id: menu
    required property PlayerScreenState estado
    property bool audio: false
    // The current track's name, for the probe and accessibility; the tooltip stays the label.
    readonly property string atual: audio ? estado.nomeAudio : estado.nomeLegendas
    readonly property alias aberto: lista.visible
    objectName: audio ? "botaoAudio" : "botaoLegendas"
    tamanho: Estilo.leitorBotaoMenu
    icone: audio ? "equalizer" : "closed_caption"
    rotulo: audio ? "Áudio" : "Legendas"
    text: atual
    onClicked: {
        entradas.model = menu.estado.menuFaixas(menu.audio)
        lista.open()
    }

    Popup {
        id: lista
        width: Estilo.leitorMenuLargura
        x: menu.width - width
        y: -height - Estilo.espacoPequeno
        padding: Estilo.espacoMinimo
        focus: false
        background: Rectangle { color: Estilo.leitorMenu; radius: Estilo.raioPequeno }

        function escolher(id: string) {
            menu.estado.escolherFaixa(menu.audio, id)
            lista.close()
        }

        Column {
            objectName: menu.audio ? "menuAudio" : "menuLegendas"
            width: parent.width
            Repeater {
                id: entradas
                delegate: ItemDelegate {
                    id: entrada
                    required property var modelData
                    objectName: "faixa:" + entrada.modelData.id
                    width: parent ? parent.width : 0
                    height: Estilo.leitorEntrada
                    enabled: entrada.modelData.ativo
                    focusPolicy: Qt.NoFocus
                    text: entrada.modelData.nome
                    contentItem: Row {
                        spacing: Estilo.espacoMedio
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Estilo.leitorVisto
                            text: entrada.modelData.atual ? "check" : ""
                            font.family: Estilo.fonteIcones
                            font.pixelSize: Estilo.leitorVisto
                            color: Estilo.texto
                        }
                        TextoExterno {
                            anchors.verticalCenter: parent.verticalCenter
                            width: entrada.availableWidth - Estilo.leitorVisto - Estilo.espacoMedio
                            text: entrada.modelData.nome
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraCorpo
                            color: entrada.enabled ? Estilo.texto : Estilo.leitorDesativado
                        }
                    }
                    background: Rectangle {
                        color: entrada.hovered ? Estilo.superficieRealce : "transparent"
                        radius: Estilo.raioPequeno
                    }
                    // qmllint disable unqualified
                    // (Qt 6.4's linter does not see the file's ids from a handler
                    // inside a delegate of a popup's content; they are in scope.)
                    onClicked: lista.escolher(entrada.modelData.id)
                    // qmllint enable unqualified
                }
            }
        }
    }
}
