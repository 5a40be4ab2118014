// Renders the modal dialogs that C++ asks for through Navegacao.dialogo. C++
// says what a dialog says (its kind, title, body, rows); each kind's look is
// here: its icon, width, backdrop, whether a click outside closes it, and its
// two buttons (the main one answers true, the other false). Every text is
// shown as it is: a row may name something from the gateway.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Base
import Velora.Brand
import Velora.Components

Item {
    id: camada

    // Each kind's look. Buttons in order, left to right; "discreto" is plain
    // grey text, "principal" the filled one, "perigo" fills it in red; a
    // button is named "botao:<chave>" (its text when it has none).
    function forma(tipo: int): var {
        switch (tipo) {
        case TipoDialogo.Novidades:
            // A click on the backdrop closes the prompt as "Mais tarde" does.
            return { icone: "auto_awesome", largura: 380, veu: Estilo.veuForte, fecharFora: true,
                     botoes: [{ texto: "Mais tarde", valor: false, discreto: true },
                              { texto: "Ver", valor: true, principal: true }] }
        case TipoDialogo.Atualizacao:
            return { botoes: [{ texto: "Mais tarde", chave: "maisTarde", valor: false, discreto: true },
                              { texto: "Atualizar agora", chave: "atualizarAgora", valor: true, principal: true }] }
        case TipoDialogo.TerminarSessao:
            return { botoes: [{ texto: "Cancelar", valor: false, discreto: true },
                              { texto: "Terminar sessão", chave: "terminarSessao", valor: true, principal: true, perigo: true }] }
        default:  // TipoDialogo.Conflito
            return { botoes: [{ texto: "Fechar", valor: false },
                              { texto: "Usar aqui", valor: true, principal: true }] }
        }
    }

    Component {
        id: modelo
        Dialog {
            id: dialogo
            required property int pedido
            required property dialogo pedidoDialogo
            readonly property var conteudo: camada.forma(dialogo.pedidoDialogo.tipo)
            property var resultado: undefined
            objectName: "dialogo"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: dialogo.conteudo.largura ? Math.min(dialogo.conteudo.largura + 2 * padding, camada.width - 80)
                                            : Math.min(520, camada.width - 80)
            modal: true
            // Unless asked otherwise a click outside does not close it; one that
            // a click outside closes takes Escape as well. Either way it holds
            // the keys, so an Escape never closes the page under it.
            closePolicy: dialogo.conteudo.fecharFora ? (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
                                                     : Popup.NoAutoClose
            focus: true
            // Taken outright: a page's item may hold the keys (the stack gives
            // a pushed page them), and they must not stay there under a dialog.
            onOpened: dialogo.forceActiveFocus()
            padding: 24
            background: Rectangle { color: Estilo.superficie; radius: Estilo.raioGrande; border.color: Estilo.contornoForte }
            Overlay.modal: Rectangle {
                objectName: "dialogoVeu"
                color: dialogo.conteudo.veu || Estilo.veu
            }

            contentItem: ColumnLayout {
                spacing: Estilo.espacoGrande
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Estilo.espacoPequeno
                    Text {
                        visible: !!dialogo.conteudo.icone
                        text: dialogo.conteudo.icone || ""
                        color: Estilo.accent
                        font.family: Estilo.fonteIcones
                        font.pixelSize: Estilo.iconeGrande
                    }
                    TextoExterno {
                        objectName: "dialogoTitulo"
                        Layout.fillWidth: true
                        text: dialogo.pedidoDialogo.titulo
                        color: Estilo.texto
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraTitulo
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                }
                ColumnLayout {
                    visible: dialogo.pedidoDialogo.linhas.length > 0
                    Layout.fillWidth: true
                    spacing: Estilo.espacoPequeno
                    Repeater {
                        id: linhas
                        model: dialogo.pedidoDialogo.linhas
                        delegate: RowLayout {
                            id: linha
                            required property string modelData
                            required property int index
                            objectName: "dialogoLinha:" + index
                            Layout.fillWidth: true
                            spacing: Estilo.espacoPequeno
                            Text {
                                text: "play_circle_outline"
                                color: Estilo.textoApagado
                                font.family: Estilo.fonteIcones
                                font.pixelSize: Estilo.iconePequeno
                            }
                            // Rows name things from the gateway (the news prompt's titles).
                            TextoExterno {
                                objectName: "dialogoLinhaTexto:" + linha.index
                                Layout.fillWidth: true
                                text: linha.modelData
                                color: Estilo.texto
                                font.family: Estilo.fonteTexto
                                font.pixelSize: Estilo.letraCorpo
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Text {
                        objectName: "dialogoLinhaTexto:" + linhas.count
                        visible: dialogo.pedidoDialogo.mais > 0
                        text: "e mais " + dialogo.pedidoDialogo.mais + "…"
                        color: Estilo.textoDica
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraCorpo
                    }
                }
                TextoExterno {
                    objectName: "dialogoCorpo"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialogo.pedidoDialogo.corpo
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: Estilo.espacoMedio
                    Repeater {
                        model: dialogo.conteudo.botoes || []
                        delegate: Button {
                            id: botao
                            required property var modelData
                            objectName: "botao:" + (modelData.chave || modelData.texto)
                            text: modelData.texto
                            font.family: Estilo.fonteTexto
                            font.weight: Font.DemiBold
                            flat: !modelData.principal
                            contentItem: Text {
                                text: botao.text
                                font: botao.font
                                color: botao.modelData.perigo ? Estilo.texto
                                     : botao.modelData.principal ? Estilo.sobreAcento
                                                                 : (botao.modelData.discreto ? Estilo.textoSuave : Estilo.accent)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                implicitWidth: 96
                                implicitHeight: 38
                                radius: height / 2  // a pill
                                color: botao.modelData.perigo ? Estilo.erro
                                 : botao.modelData.principal ? Estilo.accent
                                 : (botao.hovered ? Estilo.realceTexto : "transparent")
                                AnelFoco {
                                    mostrar: botao.visualFocus
                                    raio: height / 2
                                }
                            }
                            Keys.onReturnPressed: botao.clicked()
                            Keys.onEnterPressed: botao.clicked()
                            onClicked: {
                                dialogo.resultado = modelData.valor
                                dialogo.close()
                            }
                        }
                    }
                }
            }
            onClosed: {
                Navegacao.responderDialogo(pedido, resultado)
                destroy()
            }
        }
    }

    Connections {
        target: Navegacao
        function onDialogoPedido(id, pedidoDialogo) {
            const d = modelo.createObject(camada, { pedido: id, pedidoDialogo: pedidoDialogo })
            // qmllint disable
            d.open()  // createObject gives QtObject to the linter; it is our Popup
            // qmllint enable
        }
    }
}
