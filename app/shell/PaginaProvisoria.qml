// Stands in for a pushed page (search, settings) until it lands: a back
// arrow and the page's title.
import QtQuick
import QtQuick.Controls
import Velora.Brand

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
    Text {
        anchors.centerIn: parent
        text: pagina.titulo
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraDestaque
        font.weight: Font.Bold
    }
}
