// The top bar: wordmark, search pill, the news bell, clock and account pill.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Home
import Velora.Components

Rectangle {
    id: barra
    required property var estado
    implicitHeight: 60
    color: Estilo.pagina

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Estilo.linha
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 18
        spacing: Estilo.espacoGrande

        BrandTitulo { objectName: "wordmark"; tamanho: Estilo.marcaBarra }

        Rectangle {
            objectName: "pesquisa"
            Layout.preferredWidth: 320
            Layout.preferredHeight: 38
            Layout.leftMargin: 14
            radius: height / 2  // a pill
            color: areaPesquisa.hovered ? Estilo.superficieRealce : Estilo.superficie
            border.color: Estilo.contorno
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: Estilo.espacoPequeno
                Text {
                    text: "search"
                    font.family: Estilo.fonteIcones
                    font.pixelSize: Estilo.letraTitulo
                    color: Estilo.textoDica
                }
                Text {
                    Layout.fillWidth: true
                    text: "Pesquisar canais, filmes, séries…"
                    color: Estilo.textoDica
                    elide: Text.ElideRight
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                }
            }
            AreaBotao {
                id: areaPesquisa
                text: "Pesquisar canais, filmes, séries…"
                raio: height / 2
                anchors.fill: parent
                onClicked: barra.estado.abrirPesquisa()
            }
        }

        Item { Layout.fillWidth: true }

        NotifBell {}

        Text {
            objectName: "relogio"
            text: barra.estado.relogio
            color: Estilo.textoSuave
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
            font.weight: Font.Medium
        }

        Rectangle {
            id: conta
            objectName: "conta"
            // Not a button, but reached with Tab so a screen reader reads the
            // account and its state.
            activeFocusOnTab: true
            Accessible.role: Accessible.StaticText
            Accessible.name: barra.estado.contaVisivel + ", Ligado ao painel"
            Layout.preferredHeight: 44
            Layout.preferredWidth: linhaConta.implicitWidth + 24
            radius: height / 2  // a pill
            color: Estilo.superficie
            border.color: Estilo.contorno
            RowLayout {
                id: linhaConta
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 5
                spacing: Estilo.espacoPequeno
                Column {
                    Layout.leftMargin: 14
                    TextoExterno {
                        objectName: "contaNome"
                        anchors.right: parent.right
                        // A long account name ends in an ellipsis instead of
                        // pushing the bar's other parts away.
                        width: Math.min(implicitWidth, 220)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: barra.estado.contaVisivel
                        color: Estilo.texto
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraPequena
                        font.weight: Font.DemiBold
                    }
                    Text {
                        anchors.right: parent.right
                        text: "Ligado ao painel"
                        color: Estilo.sucesso
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraMinima
                    }
                }
                Avatar {
                    letra: barra.estado.inicialConta
                    tamanho: 34
                }
            }
            AnelFoco {
                mostrar: conta.activeFocus
                raio: height / 2
            }
        }
    }
}
