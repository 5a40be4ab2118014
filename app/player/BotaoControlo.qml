// An icon button of the player's control bar: a white glyph, no background.
// It never takes the keyboard focus, so Space and the arrows stay with the
// page's shortcuts after a click.
import QtQuick
import QtQuick.Controls
import Velora.Brand

ToolButton {
    id: botao
    property string icone
    property int tamanho: Estilo.leitorBotao
    // The tooltip; also what the probe and accessibility read.
    property string rotulo
    text: rotulo
    display: AbstractButton.IconOnly
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: tamanho + Estilo.espacoMedio
    implicitHeight: tamanho + Estilo.espacoMedio
    ToolTip.visible: hovered && rotulo.length > 0
    ToolTip.text: rotulo
    ToolTip.delay: 600
    contentItem: Text {
        text: botao.icone
        font.family: Estilo.fonteIcones
        font.pixelSize: botao.tamanho
        color: Estilo.texto
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: null
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
