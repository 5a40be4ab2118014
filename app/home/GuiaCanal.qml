// The channel guide sheet: rises from the bottom to 82 % of the window;
// closed by its × button, Escape or a click outside it.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components

Popup {
    id: folha
    property var canal: ({})
    // The channel's guide (a ModeloGuia): its rows change in place each
    // minute, so the sheet keeps the viewer's scroll position.
    property var guia: null

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width - 80, 900) : 0
    height: parent ? parent.height * 0.82 : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0

    Overlay.modal: Rectangle { color: Estilo.veu }

    enter: Transition {
        NumberAnimation { property: "y"; from: folha.parent ? folha.parent.height : 0
                          to: folha.parent ? folha.parent.height - folha.height : 0
                          duration: 260; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: folha.parent ? folha.parent.height : 0
                          duration: 200; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: Estilo.folha
        radius: Estilo.raioCartao
        border.width: 1
        border.color: Estilo.contornoForte
        // Square bottom corners: the sheet sits on the window's edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Estilo.raioCartao
            color: parent.color
        }
    }

    contentItem: Item {
        objectName: "guiaCanal"
        Row {
            id: cabecalho
            anchors { left: parent.left; top: parent.top; margins: 20 }
            spacing: 12
            ChLogo {
                icone: folha.canal.icon ?? ""
                largura: 48
                altura: 34
            }
            TextoExterno {
                anchors.verticalCenter: parent.verticalCenter
                text: folha.canal.name ?? ""
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraSubtitulo
                font.weight: Font.Bold
            }
        }
        Rectangle {
            objectName: "fecharGuia"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: cabecalho.verticalCenter }
            width: 34
            height: 34
            radius: 17
            color: fechar.hovered ? Estilo.vidroBotao : Estilo.vidroForte
            Text {
                anchors.centerIn: parent
                text: "close"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconeMedio
                color: Estilo.texto
            }
            AreaBotao {
                id: fechar
                text: "Fechar"
                raio: width / 2
                anchors.fill: parent
                onClicked: folha.close()
            }
        }
        Rectangle {
            id: divisoria
            anchors { left: parent.left; right: parent.right; top: cabecalho.bottom; topMargin: 16 }
            height: 1
            color: Estilo.linha
        }
        Text {
            anchors.centerIn: corpo
            visible: !folha.guia || folha.guia.count === 0
            text: "Sem guia para este canal"
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        ListView {
            id: corpo
            anchors { left: parent.left; right: parent.right; top: divisoria.bottom; bottom: parent.bottom; margins: 20 }
            clip: true
            spacing: 8
            model: folha.guia
            // Opens at the programme on now.
            function aoAgora() {
                const i = folha.guia ? folha.guia.linhaAgora() : -1
                corpo.positionViewAtIndex(Math.max(0, i), ListView.Beginning)
            }
            onCountChanged: corpo.aoAgora()
            Connections {
                target: folha
                function onOpened() { corpo.aoAgora() }
            }
            delegate: EpgRow {
                required entrada
                width: ListView.view.width
                podeRever: false
            }
        }
    }
}
