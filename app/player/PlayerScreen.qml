// The player screen. Full-window: a black page with a title bar (back arrow,
// the title on one line) and the video filling the rest. Embedded in the
// stage: the video alone on black, its view handed to the stage's handle.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Player

Rectangle {
    id: raiz
    objectName: "playerScreen"
    color: "black"

    property string titulo
    property string url
    property bool live: false
    property bool embutido: false
    property string idRetoma
    property LeitorPega pega: null

    PlayerScreenState {
        id: estado
        titulo: raiz.titulo
        url: raiz.url
        live: raiz.live
        embutido: raiz.embutido
        idRetoma: raiz.idRetoma
        pega: raiz.pega
    }

    Rectangle {
        id: barra
        visible: !raiz.embutido
        height: raiz.embutido ? 0 : 56
        anchors { left: parent.left; right: parent.right; top: parent.top }
        color: "black"

        ToolButton {
            id: voltar
            objectName: "voltar"
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            contentItem: Text {
                text: "arrow_back"
                font.family: Tema.fonteIcones
                font.pixelSize: Tema.letraTituloGrande
                color: "white"
            }
            background: null
            onClicked: raiz.StackView.view.pop()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Text {
            objectName: "playerTitulo"
            anchors { left: voltar.right; leftMargin: 8; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: raiz.titulo
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Tema.fonteTexto
            font.pixelSize: Tema.letraDestaque
        }
    }

    VideoMpv {
        id: video
        objectName: "playerVideo"
        leitor: estado.player
        anchors { left: parent.left; right: parent.right; top: barra.bottom; bottom: parent.bottom }
        Component.onCompleted: if (raiz.embutido) estado.controlosDoPalco(video)
    }
}
