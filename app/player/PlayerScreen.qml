// The player screen. Full-window: a black page with a title bar (back arrow,
// the title on one line), the video filling the rest and the app's control
// bar over it; desktop-player keys. Embedded in the stage: the video alone on
// black with a small overlay, its view handed to the stage's handle.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Player
import Velora.Components

Rectangle {
    id: raiz
    objectName: "playerScreen"
    color: Estilo.video

    property string titulo
    property string url
    property bool live: false
    property bool embutido: false
    property string idRetoma
    property LeitorPega pega: null
    // The live channel's id and the logo's or poster's address, for the
    // desktop's media controls.
    property string canal
    property string capa
    // Set by the page stack when it pushes the page by name.
    property string nomePagina

    // Keys belong to the full-window page, and to the preview only while it
    // fills the screen (Escape takes it back): otherwise the preview sits
    // among the home page's own controls.
    focus: !raiz.embutido
    Keys.enabled: !raiz.embutido || ecra.ecraInteiro
    Keys.onPressed: (evento) => { evento.accepted = ecra.tecla(evento.key, evento.isAutoRepeat) }
    StackView.onActivated: raiz.forceActiveFocus()

    PlayerScreenState {
        id: ecra
        titulo: raiz.titulo
        url: raiz.url
        live: raiz.live
        embutido: raiz.embutido
        idRetoma: raiz.idRetoma
        pega: raiz.pega
        canal: raiz.canal
        capa: raiz.capa
        vista: video
    }
    Connections {
        target: ecra
        function onVoltarPedido() { raiz.StackView.view.pop() }
        // The preview gone full screen takes the keys, so Escape brings it back.
        function onEcraInteiroChanged() { if (raiz.embutido && ecra.ecraInteiro) raiz.forceActiveFocus() }
    }

    Rectangle {
        id: barra
        visible: !raiz.embutido && !ecra.ecraInteiro
        height: barra.visible ? Estilo.leitorBarra : 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        color: Estilo.video

        ToolButton {
            id: voltar
            objectName: "voltar"
            Accessible.name: "Voltar"
            anchors { left: parent.left; leftMargin: Estilo.espacoGrande; verticalCenter: parent.verticalCenter }
            focusPolicy: Qt.NoFocus
            contentItem: Text {
                text: "arrow_back"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.letraTituloGrande
                color: Estilo.texto
            }
            background: null
            onClicked: raiz.StackView.view.pop()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        TextoExterno {
            objectName: "playerTitulo"
            anchors { left: voltar.right; leftMargin: Estilo.espacoPequeno; right: parent.right
                      rightMargin: Estilo.espacoGrande; verticalCenter: parent.verticalCenter }
            text: raiz.titulo
            color: Estilo.texto
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraDestaque
        }
    }

    // The picture and its controls. In full screen the page already covers
    // the window (its title bar folds away); the preview leaves the stage for
    // the window's top, above the rail and the title bar.
    Item {
        id: area
        readonly property bool porCima: raiz.embutido && ecra.ecraInteiro
        parent: area.porCima ? raiz.Window.contentItem : raiz
        z: area.porCima ? 1 : 0
        x: 0
        y: area.porCima ? 0 : barra.height
        width: area.parent ? area.parent.width : 0
        height: area.parent ? area.parent.height - area.y : 0

        Rectangle { anchors.fill: parent; color: Estilo.video; visible: area.porCima }

        VideoMpv {
            id: video
            objectName: "playerVideo"
            leitor: ecra.player
            anchors.fill: parent
            Component.onCompleted: if (raiz.embutido) ecra.controlosDoPalco(video)
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: ecra.controlosVisiveis ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: ecra.ponteiroMexeu()
            onDoubleClicked: ecra.alternarEcraInteiro()
        }

        ControlosVelora {
            ativo: !raiz.embutido
            estado: ecra
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
        ControlosPalco {
            ativo: raiz.embutido
            estado: ecra
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }
}
