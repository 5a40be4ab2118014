// The radio section: the stations as a grid of tiles (columns at most 220
// points wide, 14 points apart, each tile three times as wide as high).
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Browse
import Velora.Components

Item {
    id: secao
    objectName: "secao:Rádio"
    property alias estado: estado

    RadioSectionState { id: estado }

    Row {
        id: cabecalho
        anchors { left: parent.left; top: parent.top; margins: 24 }
        spacing: 10
        Text {
            id: titulo
            text: "Rádio"
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraDestaque
            font.weight: Font.Bold
        }
        Text {
            objectName: "contagemRadio"
            anchors.baseline: titulo.baseline
            text: estado.contagem
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
    }

    Item {
        id: corpo
        anchors { left: parent.left; right: parent.right; top: cabecalho.bottom; bottom: parent.bottom
                  leftMargin: 24; rightMargin: 24; topMargin: 18 }

        Carregando {
            objectName: "aCarregarRadio"
            anchors.centerIn: parent
            visible: estado.aCarregar
        }
        Text {
            anchors.centerIn: parent
            visible: !estado.aCarregar && estado.estacoes.count === 0
            text: "Não há estações de rádio neste serviço."
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        GridView {
            id: grelha
            objectName: "grelhaRadio"
            anchors.fill: parent
            visible: !estado.aCarregar
            clip: true
            readonly property real espaco: 14
            readonly property int colunas: Math.max(1, Math.ceil((width + espaco) / (220 + espaco)))
            cellWidth: width / colunas
            cellHeight: (cellWidth - espaco) / 3 + espaco
            model: estado.estacoes
            // Tab comes into the grid, the arrows move through it, Enter plays.
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: "Rádio"
            Keys.onReturnPressed: if (currentIndex >= 0) estado.tocar(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) estado.tocar(currentIndex)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Item {
                id: celula
                required property int index
                required property string itemId
                required property string nome
                required property string icone
                objectName: "estacao:" + itemId
                Accessible.role: Accessible.ListItem
                Accessible.name: nome
                width: grelha.cellWidth
                height: grelha.cellHeight
                RadioTile {
                    anchors { fill: parent; rightMargin: grelha.espaco; bottomMargin: grelha.espaco }
                    nome: celula.nome
                    icone: celula.icone
                    focado: celula.GridView.isCurrentItem && grelha.activeFocus
                    onAoTocar: estado.tocar(celula.index)
                }
            }
        }
    }
}
