// The top bar: wordmark, search pill, the bell's place, clock and account pill.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Home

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
        color: "#14ffffff"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 18
        spacing: 18

        BrandTitulo { objectName: "wordmark"; tamanho: 22 }

        Rectangle {
            objectName: "pesquisa"
            Layout.preferredWidth: 320
            Layout.preferredHeight: 38
            Layout.leftMargin: 14
            radius: 19
            color: areaPesquisa.containsMouse ? "#2e2e2e" : Tema.superficie
            border.color: "#1fffffff"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10
                Text {
                    text: "search"
                    font.family: Tema.fonteIcones
                    font.pixelSize: 20
                    color: "#9a9a9a"
                }
                Text {
                    Layout.fillWidth: true
                    text: "Pesquisar canais, filmes, séries…"
                    color: "#9a9a9a"
                    elide: Text.ElideRight
                    font.family: Tema.fonteTexto
                    font.pixelSize: 14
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

        // The notification bell takes this place when it lands.
        Item { objectName: "lugarSino"; Layout.preferredWidth: 0 }

        Text {
            objectName: "relogio"
            text: barra.estado.relogio
            color: "#c8c8c8"
            font.family: Tema.fonteTexto
            font.pixelSize: 14
            font.weight: Font.Medium
        }

        Rectangle {
            objectName: "conta"
            Layout.preferredHeight: 44
            Layout.preferredWidth: linhaConta.implicitWidth + 24
            radius: 22
            color: Tema.superficie
            border.color: "#1fffffff"
            RowLayout {
                id: linhaConta
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 5
                spacing: 10
                Column {
                    Layout.leftMargin: 14
                    Text {
                        objectName: "contaNome"
                        anchors.right: parent.right
                        text: barra.estado.contaVisivel
                        color: "white"
                        font.family: Tema.fonteTexto
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        anchors.right: parent.right
                        text: "Ligado ao painel"
                        color: "#8fd19e"
                        font.family: Tema.fonteTexto
                        font.pixelSize: 11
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
