// The brand title: the brand's name in the accent colour or, without a brand,
// the wordmark "Vel" in white and "ora" in the accent colour, with no gap.
import QtQuick
import Velora.Brand

Row {
    id: titulo
    property real tamanho: 42
    objectName: "brandTitulo"
    spacing: 0

    Text {
        visible: Tema.marcaTemNome
        text: Tema.marcaNome
        color: Tema.accent
        font.family: Tema.fonteTexto
        font.weight: Font.Black
        font.pixelSize: titulo.tamanho
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        visible: !Tema.marcaTemNome
        text: "Vel"
        color: Tema.texto
        font.family: Tema.fonteTexto
        font.weight: Font.Black
        font.pixelSize: titulo.tamanho
    }
    Text {
        visible: !Tema.marcaTemNome
        text: "ora"
        color: Tema.accent
        font.family: Tema.fonteTexto
        font.weight: Font.Black
        font.pixelSize: titulo.tamanho
    }
}
