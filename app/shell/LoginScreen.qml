// The login page: one centred card over the dark page lit by an accent glow.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Brand
import Velora.Components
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
                GradientStop { position: 0.0; color: Estilo.acentoFundo }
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
            radius: Estilo.raioCartao
            color: Estilo.superficie
            border.color: Estilo.linha

            ColumnLayout {
                id: coluna
                anchors.fill: parent
                anchors.margins: 36
                spacing: Estilo.espacoMedio

                BrandTitulo { tamanho: Estilo.marcaEntrada; Layout.alignment: Qt.AlignHCenter }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 10
                    text: "Entra com a tua conta"
                    color: Estilo.textoApagado
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraBotao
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
                                font.family: Estilo.fonteIcones
                                font.pixelSize: Estilo.letraTitulo
                                color: Estilo.textoApagado
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: null
                            onClicked: estado.alternarOculta()
                            Accessible.name: estado.oculta ? "Mostrar a password" : "Esconder a password"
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
                    radius: Estilo.raioPequeno
                    color: Estilo.erroFundo
                    border.color: Estilo.erroContorno
                    RowLayout {
                        id: linhaErro
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: Estilo.espacoPequeno
                        Text {
                            text: "error_outline"
                            font.family: Estilo.fonteIcones
                            font.pixelSize: Estilo.letraSubtitulo
                            color: Estilo.erro
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            objectName: "textoErro"
                            Layout.fillWidth: true
                            text: estado.erro
                            color: Estilo.erro
                            wrapMode: Text.Wrap
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraCorpo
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
                    color: Estilo.textoDica
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraPequena
                }
            }
        }
    }
}
