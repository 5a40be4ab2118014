// A station: its logo, its name on up to two lines and a round play icon;
// lit with the accent under the pointer.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: tile
    property string nome
    property string icone
    property bool emCima: false
    property bool focado: false  // the current tile of a focused grid
    signal aoTocar()

    radius: 14
    color: emCima ? Estilo.vidroRealce : Estilo.vidro
    border.width: 1
    border.color: emCima ? Estilo.acentoContorno : Estilo.linha
    Behavior on color { ColorAnimation { duration: 140 } }

    ChLogo {
        id: logo
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        icone: tile.icone
        largura: 50
        altura: 50
    }
    TextoExterno {
        anchors { left: logo.right; leftMargin: 10; right: tocar.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: tile.nome
        color: Estilo.texto
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraCorpo
        font.weight: Font.DemiBold
    }
    Text {
        id: tocar
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: "play_circle_filled"
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.iconeMaior
        color: tile.emCima ? Estilo.accent : Estilo.textoApagado
    }
    AnelFoco {
        mostrar: tile.focado
        raio: tile.radius
    }
    AreaBotao {
        text: tile.nome
        focusPolicy: Qt.NoFocus  // the grid takes the focus
        onHoveredChanged: tile.emCima = hovered
        onClicked: tile.aoTocar()
    }
}
