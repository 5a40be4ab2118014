// The live TV section: the header, the category chips and the channel list
// on the left (410 points), the stage for the selected channel on the right.
// With the list focused, ↑/↓ move the selection and the preview, Enter is
// "Ver agora" and F is "Ecra inteiro".
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Home

Item {
    id: secao
    objectName: "secao:Direto"
    property alias estado: estado
    // Whether the stage may make its preview's player yet (see Stage.previa).
    property bool previa: true

    DiretoState { id: estado }

    Item {
        id: esquerda
        width: 410
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }

        Row {
            id: cabecalho
            anchors { left: parent.left; top: parent.top; leftMargin: 22; topMargin: 22 }
            spacing: 10
            Text {
                text: "Direto"
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraDestaque
                font.weight: Font.Bold
            }
            Text {
                objectName: "contagem"
                anchors.baseline: parent.children[0].baseline
                text: estado.contagem
                color: Estilo.textoDica
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
            }
        }

        ChipsRow {
            id: chips
            objectName: "chipsDireto"
            anchors { left: parent.left; right: parent.right; top: cabecalho.bottom; topMargin: 16 }
            margem: 22
            chips: {
                const r = [{ rotulo: "★ Favoritos", ativo: estado.soFavoritos }]
                for (const c of estado.categorias)
                    r.push({ rotulo: c.nome, ativo: !estado.soFavoritos && c.id === estado.categoria })
                return r
            }
            onTocado: (i) => {
                if (i === 0) estado.escolherFavoritos()
                else estado.escolherCategoria(estado.categorias[i - 1].id)
            }
        }

        Carregando {
            objectName: "aCarregarCanais"
            anchors { horizontalCenter: parent.horizontalCenter; top: chips.bottom; topMargin: 48 }
            visible: estado.aCarregar
        }

        ListView {
            id: canais
            objectName: "listaCanais"
            visible: !estado.aCarregar
            anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom
                      topMargin: 16; leftMargin: 14; rightMargin: 14 }
            clip: true
            spacing: 8
            reuseItems: true
            cacheBuffer: 200
            boundsBehavior: Flickable.StopAtBounds
            focus: true
            activeFocusOnTab: true
            keyNavigationEnabled: false
            Accessible.role: Accessible.List
            Accessible.name: "Canais"
            model: estado.lista
            currentIndex: estado.linhaEscolhida
            highlightFollowsCurrentItem: false
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: ChannelRow {
                required property int index
                required property string itemId
                required property string nome
                required property string icone
                width: ListView.view.width
                canalId: itemId
                canalNome: nome
                canalIcone: icone
                ativo: itemId === estado.escolhidoId
                onAoTocar: { canais.forceActiveFocus(); estado.selecionar(index) }
                onAoVer: { canais.forceActiveFocus(); estado.selecionar(index) }
            }
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            Keys.onPressed: (evento) => {
                switch (evento.key) {
                case Qt.Key_Up: estado.mover(-1); break
                case Qt.Key_Down: estado.mover(1); break
                case Qt.Key_Return:
                case Qt.Key_Enter: estado.verAgora(); break
                case Qt.Key_F: estado.ecraInteiro(); break
                default: return
                }
                evento.accepted = true
            }
        }
    }

    Rectangle {
        id: linha
        anchors { left: esquerda.right; top: parent.top; bottom: parent.bottom }
        width: 1
        color: Estilo.linha
    }

    Stage {
        anchors { left: linha.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        visible: estado.escolhidoId !== ""
        estado: estado
        previa: secao.previa
    }
}
