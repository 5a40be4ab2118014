// The news sheet: rises from the bottom over the home page with the posters of
// what was new when the bell was clicked; closed by its × button, Escape or a
// click outside it. A poster closes it and opens the item's page.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Browse
import Velora.Home

Popup {
    id: folha
    required property NotifBellState estado

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width - 80, 1100) : 0
    height: parent ? parent.height * 0.85 : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0

    visible: folha.estado.folhaAberta
    // Closed from outside (a click off it, Escape): the state follows.
    onClosed: folha.estado.fecharFolha()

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
        objectName: "folhaNovidades"
        Row {
            id: cabecalho
            anchors { left: parent.left; top: parent.top; margins: 20 }
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "notifications_active"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.icone
                color: Estilo.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Novidades"
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraSubtitulo
                font.weight: Font.Bold
            }
            Text {
                objectName: "folhaContagem"
                anchors.verticalCenter: parent.verticalCenter
                // "1 novos" for one item too: the header reads as a tally.
                text: folha.estado.folha.length + " novos"
                color: Estilo.textoDica
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
            }
        }
        Rectangle {
            objectName: "fecharNovidades"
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
                onClicked: folha.estado.fecharFolha()
            }
        }
        Rectangle {
            id: divisoria
            anchors { left: parent.left; right: parent.right; top: cabecalho.bottom; topMargin: 16 }
            height: 1
            color: Estilo.linha
        }
        Text {
            objectName: "semNovidades"
            anchors.centerIn: grelha
            visible: folha.estado.folha.length === 0
            text: "Sem novidades por agora."
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        GridView {
            id: grelha
            objectName: "grelhaNovidades"
            // The grid runs 14 points past the right margin: every cell holds a
            // tile and the gap to its right.
            anchors { left: parent.left; right: parent.right; top: divisoria.bottom; bottom: parent.bottom
                      leftMargin: 20; rightMargin: 20 - grelha.espaco; topMargin: 20 }
            clip: true
            readonly property real espaco: 14
            // As many columns as fit with no tile wider than 150 points; a
            // tile's width is 0.58 of its height.
            readonly property int colunas: Math.max(1, Math.ceil(grelha.width / (150 + grelha.espaco)))
            readonly property real largura: grelha.width / grelha.colunas - grelha.espaco
            cellWidth: grelha.width / grelha.colunas
            cellHeight: grelha.largura / 0.58 + grelha.espaco
            bottomMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            model: folha.estado.folha
            // Tab comes into the grid, the arrows move through it, Enter opens.
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: "Novidades"
            Keys.onReturnPressed: if (currentIndex >= 0) folha.estado.abrirItem(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) folha.estado.abrirItem(currentIndex)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Poster {
                required property int index
                required property var modelData
                objectName: "novidade:" + index
                width: grelha.largura
                height: grelha.largura / 0.58
                nome: modelData.name
                icone: modelData.icon
                fundo: Estilo.folha
                focado: GridView.isCurrentItem && grelha.activeFocus
                onAoAbrir: folha.estado.abrirItem(index)
            }
        }
    }
}
