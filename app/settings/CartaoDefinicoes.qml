// One card of the settings page: a rounded box on the surface colour with its
// title in small, bold, widely spaced grey capitals, then its rows.
import QtQuick
import Velora.Brand

Column {
    id: cartao
    property string titulo
    // Names the card for tests and tools.
    property string chave
    default property alias conteudo: corpo.data
    width: parent ? parent.width : 0
    spacing: Estilo.espacoPequeno

    Text {
        objectName: "cartao:" + cartao.chave
        text: cartao.titulo
        color: Estilo.textoApagado
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraLegenda
        font.weight: Font.Bold
        font.letterSpacing: 1.2
    }
    Rectangle {
        width: cartao.width
        height: corpo.implicitHeight + 2 * Estilo.espacoMedio
        radius: Estilo.raioGrande
        color: Estilo.superficie
        border.color: Estilo.linha
        Column {
            id: corpo
            x: Estilo.espacoGrande
            y: Estilo.espacoMedio
            width: parent.width - 2 * Estilo.espacoGrande
            spacing: Estilo.espacoPequeno
        }
    }
}
