// The top bar: wordmark, search pill, the news bell, clock and account pill.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Home
import Velora.Componentes

Rectangle {
    id: barra
    required property var estado
    implicitHeight: 60
    color: Tema.pagina

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Tema.linha
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 18
        spacing: Tema.espacoGrande

        BrandTitulo { objectName: "wordmark"; tamanho: 22 }

        Rectangle {
            objectName: "pesquisa"
            Layout.preferredWidth: 320
            Layout.preferredHeight: 38
            Layout.leftMargin: 14
            radius: height / 2  // a pill
            color: areaPesquisa.containsMouse ? Tema.superficieRealce : Tema.superficie
            border.color: Tema.contorno
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: Tema.espacoPequeno
                Text {
                    text: "search"
                    font.family: Tema.fonteIcones
                    font.pixelSize: Tema.letraTitulo
                    color: Tema.textoDica
                }
                Text {
                    Layout.fillWidth: true
                    text: "Pesquisar canais, filmes, séries…"
                    color: Tema.textoDica
                    elide: Text.ElideRight
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraCorpo
                }
            }
            MouseArea {
                id: areaPesquisa
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: barra.estado.abrirPesquisa()
            }
        }

        Item { Layout.fillWidth: true }

        NotifBell {}

        Text {
            objectName: "relogio"
            text: barra.estado.relogio
            color: Tema.textoSuave
            font.family: Tema.fonteTexto
            font.pixelSize: Tema.letraCorpo
            font.weight: Font.Medium
        }

        Rectangle {
            objectName: "conta"
            Layout.preferredHeight: 44
            Layout.preferredWidth: linhaConta.implicitWidth + 24
            radius: height / 2  // a pill
            color: Tema.superficie
            border.color: Tema.contorno
            RowLayout {
                id: linhaConta
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 5
                spacing: Tema.espacoPequeno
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
                        color: Tema.texto
                        font.family: Tema.fonteTexto
                        font.pixelSize: Tema.letraPequena
                        font.weight: Font.DemiBold
                    }
                    Text {
                        anchors.right: parent.right
                        text: "Ligado ao painel"
                        color: Tema.sucesso
                        font.family: Tema.fonteTexto
                        font.pixelSize: Tema.letraMinima
                    }
                }
                Avatar {
                    letra: barra.estado.inicialConta
                    tamanho: 34
                }
            }
        }
    }
}
