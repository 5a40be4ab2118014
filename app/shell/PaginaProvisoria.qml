// Stands in for a pushed page (search, settings) until it lands: a back
// arrow and the page's title.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Vpn

Item {
    id: pagina
    property string nomePagina
    objectName: "pagina:" + nomePagina
    readonly property string titulo: nomePagina === "definicoes" ? "Definições"
                                   : nomePagina === "pesquisa" ? "Pesquisar" : nomePagina

    Rectangle { anchors.fill: parent; color: Estilo.pagina }

    ToolButton {
        objectName: "voltar"
        Accessible.name: "Voltar"
        x: 16
        y: 12
        contentItem: Text {
            text: "arrow_back"
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.letraTituloGrande
            color: Estilo.texto
        }
        background: null
        onClicked: pagina.StackView.view.pop()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    // The settings page is still to come; its VPN card is already here.
    Loader {
        active: pagina.nomePagina === "definicoes"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 72
        width: Math.min(pagina.width - 64, 640)
        sourceComponent: Column {
            spacing: 8
            Text {
                text: "PROTEÇÃO VPN"
                color: Estilo.textoApagado
                font.family: Tema.fonteTexto
                font.pixelSize: Estilo.letraLegenda
                font.weight: Font.Bold
                font.letterSpacing: 1.2
            }
            Rectangle {
                width: parent.width
                height: linhaVpn.implicitHeight + 8
                radius: 14
                color: Tema.superficie
                border.color: Estilo.linha
                VpnRow {
                    id: linhaVpn
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
    Text {
        anchors.centerIn: parent
        text: pagina.titulo
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraDestaque
        font.weight: Font.Bold
    }
}
