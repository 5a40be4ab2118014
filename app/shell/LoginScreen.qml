// The login page: one centred card over the dark page lit by an accent glow.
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
            radius: Tema.raioCartao
            color: Tema.superficie
            border.color: Tema.linha

            ColumnLayout {
                id: coluna
                anchors.fill: parent
                anchors.margins: 36
                spacing: Tema.espacoMedio

                BrandTitulo { tamanho: 34; Layout.alignment: Qt.AlignHCenter }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 10
                    text: "Entra com a tua conta"
                    color: Tema.textoApagado
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraBotao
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
                            // (The linter cannot see ids from inside a component slot.)
                            // qmllint disable
                            contentItem: Text {
                                text: estado.oculta ? "visibility" : "visibility_off"
                                font.family: Tema.fonteIcones
                                font.pixelSize: Tema.letraTitulo
                                color: Tema.textoApagado
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: null
                            onClicked: estado.alternarOculta()
                            // qmllint enable
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                        }
                    }
                }
                Rectangle {
                    objectName: "caixaErro"
                    visible: estado.temErro
                    Layout.fillWidth: true
                    implicitHeight: linhaErro.implicitHeight + 20
                    radius: Tema.raioPequeno
                    color: Tema.erroFundo
                    border.color: Tema.erroContorno
                    RowLayout {
                        id: linhaErro
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: Tema.espacoPequeno
                        Text {
                            text: "error_outline"
                            font.family: Tema.fonteIcones
                            font.pixelSize: Tema.letraSubtitulo
                            color: Tema.erro
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            objectName: "textoErro"
                            Layout.fillWidth: true
                            text: estado.erro
                            color: Tema.erro
                            wrapMode: Text.Wrap
                            font.family: Tema.fonteTexto
                            font.pixelSize: Tema.letraCorpo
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
                    color: Tema.textoDica
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraPequena
                }
            }
        }
    }
}
