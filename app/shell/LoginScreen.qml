// The login page: one centred card over the dark page lit by an accent glow.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Brand
import Velora.Componentes
import Velora.Shell

Item {
    id: pagina
    objectName: "login"

    LoginScreenState {
        id: estado
        utilizador: campoUtilizador.text
        password: campoPassword.text
    }

    // Soft accent glow from the upper left.
    Rectangle {
        anchors.fill: parent
        gradient: null
        color: "transparent"
        Rectangle {
            width: parent.width * 1.4
            height: width
            radius: width / 2
            x: -width * 0.45
            y: -height * 0.55
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.1) }
                GradientStop { position: 0.6; color: "transparent" }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, cartao.implicitHeight + 80)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: cartao
            width: Math.min(420, pagina.width - 48)
            implicitHeight: coluna.implicitHeight + 72
            height: implicitHeight
            anchors.centerIn: parent
            radius: 22
            color: Tema.superficie
            border.color: "#14ffffff"

            ColumnLayout {
                id: coluna
                anchors.fill: parent
                anchors.margins: 36
                spacing: 14

                BrandTitulo { tamanho: 34; Layout.alignment: Qt.AlignHCenter }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 10
                    text: "Entra com a tua conta"
                    color: "#b8b8b8"
                    font.family: Tema.fonteTexto
                    font.pixelSize: 15
                }
                CampoLogin {
                    id: campoUtilizador
                    objectName: "campoUtilizador"
                    Layout.fillWidth: true
                    icone: "person"
                    rotulo: "Utilizador"
                    onAccepted: estado.submit()
                }
                CampoLogin {
                    id: campoPassword
                    objectName: "campoPassword"
                    Layout.fillWidth: true
                    icone: "lock"
                    rotulo: "Password"
                    obscure: estado.oculta
                    onAccepted: estado.submit()
                    sufixo: Component {
                        ToolButton {
                            objectName: "olho"
                            implicitWidth: 36
                            implicitHeight: 36
                            // Open eye while hidden, crossed-out eye while shown.
                            contentItem: Text {
                                text: estado.oculta ? "visibility" : "visibility_off"
                                font.family: Tema.fonteIcones
                                font.pixelSize: 20
                                color: "#b8b8b8"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: null
                            onClicked: estado.alternarOculta()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                        }
                    }
                }
                Rectangle {
                    objectName: "caixaErro"
                    visible: estado.temErro
                    Layout.fillWidth: true
                    implicitHeight: linhaErro.implicitHeight + 20
                    radius: 10
                    color: "#1fff5b6e"
                    border.color: "#40ff5b6e"
                    RowLayout {
                        id: linhaErro
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 8
                        Text {
                            text: "error_outline"
                            font.family: Tema.fonteIcones
                            font.pixelSize: 18
                            color: "#ff5b6e"
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            objectName: "textoErro"
                            Layout.fillWidth: true
                            text: estado.erro
                            color: "#ff5b6e"
                            wrapMode: Text.Wrap
                            font.family: Tema.fonteTexto
                            font.pixelSize: 14
                        }
                    }
                }
                BotaoCheio {
                    objectName: "entrar"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    texto: "Entrar"
                    ocupado: estado.aEntrar
                    onClicked: estado.submit()
                }
                Text {
                    objectName: "esteMac"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    text: "Este Mac: " + estado.serie
                    color: "#8a8a8a"
                    font.family: Tema.fonteTexto
                    font.pixelSize: 12
                }
            }
        }
    }
}
