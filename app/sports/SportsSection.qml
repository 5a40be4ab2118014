// The "Resultados" section: the header with the count and the refresh
// button, the competition chips, and the body: a spinner, a notice, or the
// match cards. Its state lives as long as the home page, refreshing silently.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Brand
import Velora.Components
import Velora.Sports

Item {
    id: secao
    objectName: "secao:Resultados"
    property alias estado: estado

    SportsSectionState { id: estado }

    ColumnLayout {
        anchors { fill: parent; margins: 24 }
        spacing: Estilo.espacoGrande

        RowLayout {
            Layout.fillWidth: true
            spacing: Estilo.espacoMedio
            Text {
                text: "Resultados"
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraDestaque
                font.weight: Font.Bold
            }
            Text {
                objectName: "contagemJogos"
                Layout.alignment: Qt.AlignBaseline
                visible: !estado.aCarregar
                text: estado.contagem
                color: Estilo.textoDica
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
            }
            Item { Layout.fillWidth: true }
            RoundButton {
                id: atualizar
                objectName: "atualizarResultados"
                enabled: !estado.aCarregar
                flat: true
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "Atualizar"
                Accessible.name: "Atualizar"
                onClicked: estado.atualizar()
                contentItem: Text {
                    text: "refresh"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Estilo.fonteIcones
                    font.pixelSize: Estilo.icone
                    color: atualizar.enabled ? Estilo.texto : Estilo.iconeApagado
                }
            }
        }

        ListView {
            id: chips
            objectName: "chipsCompeticoes"
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            visible: estado.chips.length > 0
            orientation: ListView.Horizontal
            spacing: Estilo.espacoPequeno
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: estado.chips
            delegate: ChipCompeticao {
                required property var modelData
                required property int index
                rotulo: modelData.rotulo
                ativo: modelData.ativo
                onAoTocar: estado.escolherChip(index)
            }
            // Wheels and trackpads move the row sideways.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: (evento) => {
                    const d = Math.abs(evento.angleDelta.x) > Math.abs(evento.angleDelta.y) ? evento.angleDelta.x
                                                                                             : evento.angleDelta.y
                    chips.contentX = Math.max(chips.originX, Math.min(chips.contentX - d,
                                              chips.originX + Math.max(0, chips.contentWidth - chips.width)))
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Carregando {
                objectName: "resultadosACarregar"
                anchors.centerIn: parent
                visible: estado.corpo === SportsSectionState.ACarregar
            }
            Aviso {
                objectName: "resultadosErro"
                anchors.centerIn: parent
                visible: estado.corpo === SportsSectionState.Erro
                icone: "cloud_off"
                titulo: "Não deu para ir buscar os jogos."
                texto: "Verifica a ligação à internet e tenta outra vez."
                acaoRotulo: "Tentar outra vez"
                acaoIcone: "refresh"
                onAcao: estado.atualizar()
            }
            Aviso {
                objectName: "resultadosVazio"
                anchors.centerIn: parent
                visible: estado.corpo === SportsSectionState.Vazio
                icone: "sports_soccer"
                titulo: "Sem jogos para mostrar agora."
                texto: "Assim que houver jogos marcados, aparecem aqui."
            }
            ListView {
                id: lista
                objectName: "listaJogos"
                anchors.fill: parent
                visible: estado.corpo === SportsSectionState.Lista
                clip: true
                spacing: 10
                reuseItems: true
                model: estado.jogos
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: CartaoJogo {
                    required property int index
                    objectName: "jogo:" + index
                    width: ListView.view.width
                }
            }
        }
    }
}
