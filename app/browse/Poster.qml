// A poster tile: the image (decoded at most 330 pixels wide, cropped to fill,
// the placeholder without one or when it fails) over the name in at most two
// lines. Under the pointer the image grows to 1.04 over 130 ms and takes an
// accent border. A click anywhere opens the item.
import QtQuick
import Velora.Brand
import Velora.Images
import Velora.Components

Item {
    id: tile
    property string nome
    property string icone
    // The colour around the tile, which its rounded corners show.
    property color fundo: Estilo.pagina
    // The current tile of a grid that has the keyboard focus: the ring shows.
    property bool focado: false
    signal aoAbrir()
    readonly property bool emCima: rato.hovered
    Accessible.role: Accessible.ListItem
    Accessible.name: nome

    Item {
        id: area
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: rotulo.top; bottomMargin: 6 }
        scale: tile.emCima ? 1.04 : 1
        Behavior on scale { NumberAnimation { duration: 130; easing.type: Easing.OutCubic } }
        z: 1

        ImagemRede {
            anchors.fill: parent
            endereco: tile.icone
            larguraDescodificada: 330
            fillMode: Image.PreserveAspectCrop
            // Made once with the tile and shown or hidden: a grid that changes
            // its posters would otherwise make and drop one per tile each time.
            PosterPh { anchors.fill: parent }
        }
        // Rounded corners without a shader (the software renderer has none):
        // a thick ring in the page colour whose inner edge is the rounded
        // rectangle covers the image's corners.
        Rectangle {
            anchors.centerIn: parent
            width: parent.width + 2 * 10
            height: parent.height + 2 * 10
            radius: 20
            color: "transparent"
            border.width: 10
            border.color: tile.fundo
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: tile.emCima ? 2 : 1
            border.color: tile.emCima ? Estilo.accent : Estilo.contornoPoster
            Behavior on border.color { ColorAnimation { duration: 130 } }
        }
        AnelFoco {
            mostrar: tile.focado
            raio: Estilo.raioPequeno
        }
    }

    TextoExterno {
        id: rotulo
        z: 2
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Math.min(implicitHeight, fontMetrics.height * 2 + 2)
        text: tile.nome
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraPequena
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        // Long or right-to-left names stay inside the tile.
        clip: true
    }
    FontMetrics { id: fontMetrics; font: rotulo.font }

    AreaBotao {
        id: rato
        text: tile.nome
        focusPolicy: Qt.NoFocus  // the grid takes the focus
        anchors.fill: parent
        onClicked: tile.aoAbrir()
    }
}
