// Renders the modal dialogs that C++ asks for through Navegacao.dialogo.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Base
import Velora.Brand

Item {
    id: camada

    Component {
        id: modelo
        Dialog {
            id: dialogo
            required property int pedido
            required property var conteudo
            property var resultado: undefined
            objectName: "dialogo"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(520, camada.width - 80)
            modal: true
            closePolicy: Popup.NoAutoClose  // a click outside does not close it
            padding: 24
            background: Rectangle { color: Tema.superficie; radius: Tema.raioGrande; border.color: Tema.contornoForte }
            Overlay.modal: Rectangle { color: Tema.veu }

            contentItem: ColumnLayout {
                spacing: Tema.espacoGrande
                Text {
                    objectName: "dialogoTitulo"
                    Layout.fillWidth: true
                    text: dialogo.conteudo.titulo || ""
                    color: Tema.texto
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraTitulo
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "dialogoCorpo"
                    Layout.fillWidth: true
                    text: dialogo.conteudo.corpo || ""
                    color: Tema.textoSuave
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraCorpo
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: Tema.espacoMedio
                    Repeater {
                        model: dialogo.conteudo.botoes || []
                        delegate: Button {
                            id: botao
                            required property var modelData
                            objectName: "botao:" + modelData.texto
                            text: modelData.texto
                            font.family: Tema.fonteTexto
                            font.weight: Font.DemiBold
                            flat: !modelData.principal
                            contentItem: Text {
                                text: botao.text
                                font: botao.font
                                color: botao.modelData.principal ? Tema.onAccent : Tema.accent
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                implicitWidth: 96
                                implicitHeight: 38
                                radius: height / 2  // a pill
                                color: botao.modelData.principal ? Tema.accent
                                                                 : (botao.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent")
                            }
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
        function onDialogoPedido(id, conteudo) {
            const d = modelo.createObject(camada, { pedido: id, conteudo: conteudo })
            // qmllint disable
            d.open()  // createObject gives QtObject to the linter; it is our Popup
            // qmllint enable
        }
    }
}
