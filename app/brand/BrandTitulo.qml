// The brand title: the brand's name in the accent colour or, without a brand,
// the wordmark "Vel" in white and "ora" in the accent colour, with no gap.
// A long name ends in an ellipsis at `larguraMaxima` instead of pushing the
// views beside it away.
import QtQuick
import Velora.Brand

Item {
    id: titulo
    property real tamanho: Estilo.marcaPadrao
    property real larguraMaxima: tamanho * 14
    objectName: "brandTitulo"
    implicitWidth: Tema.marcaTemNome ? nome.width : marca.implicitWidth
    implicitHeight: Tema.marcaTemNome ? nome.implicitHeight : marca.implicitHeight

    Text {
        id: nome
        objectName: "brandTituloNome"
        visible: Tema.marcaTemNome
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, titulo.larguraMaxima)
        text: Tema.marcaNome
        textFormat: Text.PlainText
        color: Estilo.accent
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Estilo.fonteTexto
        font.weight: Font.Black
        font.pixelSize: titulo.tamanho
        horizontalAlignment: Text.AlignHCenter
    }
    Row {
        id: marca
        visible: !Tema.marcaTemNome
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        Text {
            text: "Vel"
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.weight: Font.Black
            font.pixelSize: titulo.tamanho
        }
        Text {
            text: "ora"
            color: Estilo.accent
            font.family: Estilo.fonteTexto
            font.weight: Font.Black
            font.pixelSize: titulo.tamanho
        }
    }
}
