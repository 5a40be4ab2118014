// The settings page, pushed over the home page from the rail: four cards in a
// centred column at most 640 wide, scrolling when the window is short.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Gateway
import Velora.Settings
import Velora.Vpn

Item {
    id: pagina
    property string nomePagina
    objectName: "pagina:definicoes"

    SettingsScreenState { id: estado }

    Rectangle { anchors.fill: parent; color: Estilo.pagina }

    Row {
        id: topo
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: Estilo.espacoMedio
        height: 46

        ToolButton {
            id: voltar
            objectName: "voltar"
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.TabFocus
            Accessible.name: "Voltar"
            background: null
            contentItem: Text {
                text: "arrow_back"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.letraTituloGrande
                color: Estilo.texto
            }
            onClicked: pagina.StackView.view.pop()
            AnelFoco {
                mostrar: voltar.visualFocus
                raio: width / 2
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Text {
            objectName: "tituloDefinicoes"
            anchors.verticalCenter: parent.verticalCenter
            text: "Definições"
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraTituloGrande
            font.weight: Font.Bold
        }
    }

    Flickable {
        id: rolo
        anchors { left: parent.left; right: parent.right; top: topo.bottom; bottom: parent.bottom; topMargin: Estilo.espacoGrande }
        contentHeight: coluna.height + 2 * Estilo.espacoEnorme
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: coluna
            width: Math.min(rolo.width - 2 * Estilo.espacoEnorme, 640)
            x: (rolo.width - width) / 2
            spacing: Estilo.espacoEnorme

            CartaoDefinicoes {
                titulo: "ESTE APARELHO"
                chave: "aparelho"
                LinhaDefinicao {
                    rotulo: "Número de série"
                    chave: "serie"
                    valor: estado.serie
                    // Nothing to copy until the number is known.
                    copia: estado.serie === "…" ? "" : estado.serie
                    onCopiar: estado.copiar(estado.serie, "Número de série copiado.")
                }
                LinhaDefinicao {
                    rotulo: "Conta"
                    chave: "conta"
                    valor: Sessao.contaVisivel
                }
                LinhaDefinicao {
                    rotulo: "Versão da app"
                    chave: "versao"
                    valor: estado.versao
                }
                LinhaDefinicao {
                    rotulo: "Sistema"
                    chave: "sistema"
                    valor: estado.sistema
                }
                LinhaDefinicao {
                    visible: Tema.marcaSuporteInteiro !== ""
                    height: visible ? implicitHeight : 0
                    rotulo: "Apoio"
                    chave: "apoio"
                    valor: Tema.marcaSuporte
                    copia: Tema.marcaSuporteInteiro
                    onCopiar: estado.copiar(Tema.marcaSuporteInteiro, "Contacto de apoio copiado.")
                }
            }

            CartaoDefinicoes {
                titulo: "ATUALIZAÇÕES"
                chave: "atualizacoes"
                Text {
                    width: parent.width
                    topPadding: Estilo.espacoPequeno
                    text: "A app procura atualizações no arranque. Podes verificar agora."
                    wrapMode: Text.Wrap
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                }
                BotaoCheio {
                    objectName: "procurar"
                    texto: "Procurar"
                    icone: "system_update"
                    ocupado: estado.aProcurar
                    onClicked: estado.procurar()
                }
            }

            CartaoDefinicoes {
                titulo: "PROTEÇÃO VPN"
                chave: "vpn"
                VpnRow { width: parent.width }
            }

            CartaoDefinicoes {
                titulo: "CONTA"
                chave: "conta"
                Text {
                    width: parent.width
                    topPadding: Estilo.espacoPequeno
                    text: "Termina a sessão para entrar com outra conta neste Mac."
                    wrapMode: Text.Wrap
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                }
                Button {
                    id: sair
                    objectName: "terminarSessao"
                    text: "Terminar sessão"
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    leftPadding: Estilo.espacoGrande
                    rightPadding: Estilo.espacoGrande
                    implicitHeight: 46
                    contentItem: Row {
                        spacing: Estilo.espacoPequeno
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "logout"
                            color: Estilo.erro
                            font.family: Estilo.fonteIcones
                            font.pixelSize: Estilo.iconeMedio
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: sair.text
                            color: Estilo.erro
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraBotao
                            font.weight: Font.Bold
                        }
                    }
                    background: Rectangle {
                        radius: Estilo.raio
                        color: sair.hovered ? Estilo.erroFundo : "transparent"
                        border.color: Estilo.erroContorno
                        AnelFoco {
                            mostrar: sair.visualFocus
                            raio: Estilo.raio
                        }
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    onClicked: estado.terminarSessao()
                }
            }
        }
    }
}
