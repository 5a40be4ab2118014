// A poster grid section of the home page ("Filmes", "Séries"): the heading
// with the sort button and the filter field, the category chips, and the
// grid. The grid keeps its scroll position while other sections or pages
// are shown: the section lives as long as the home page.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Browse

Item {
    id: secao
    // "movie" or "series", and the heading.
    property string tipo
    property string titulo
    property alias estado: estado
    objectName: "secao:" + titulo

    PosterSectionState {
        id: estado
        tipo: secao.tipo
    }

    Item {
        id: cabecalho
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 26; rightMargin: 26; topMargin: 22 }
        height: 40

        Text {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: secao.titulo
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraDestaque
            font.weight: Font.Bold
        }

        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 12

            Rectangle {
                id: ordenar
                objectName: "ordenar"
                height: 40
                width: linhaOrdem.implicitWidth + 28
                radius: 10
                color: ratoOrdem.hovered ? Estilo.vidroRealceForte : Estilo.vidroForte
                border.width: 1
                border.color: Estilo.contorno
                Row {
                    id: linhaOrdem
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "sort"
                        font.family: Estilo.fonteIcones
                        font.pixelSize: Estilo.iconePequeno
                        color: Estilo.texto
                    }
                    Text {
                        objectName: "rotuloOrdem"
                        anchors.verticalCenter: parent.verticalCenter
                        text: estado.rotuloOrdem
                        color: Estilo.texto
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraPequena
                        font.weight: Font.DemiBold
                    }
                }
                AreaBotao {
                    id: ratoOrdem
                    text: "Ordenar"
                    raio: ordenar.radius
                    anchors.fill: parent
                    onClicked: menuOrdem.open()
                }
                ToolTip.visible: ratoOrdem.hovered
                ToolTip.delay: 500
                ToolTip.text: "Ordenar"

                Menu {
                    id: menuOrdem
                    objectName: "menuOrdem"
                    y: ordenar.height + 4
                    Repeater {
                        model: estado.ordens
                        MenuItem {
                            required property var modelData
                            objectName: "ordem:" + modelData.chave
                            text: modelData.rotulo
                            checkable: true
                            checked: modelData.chave === estado.ordem
                            onTriggered: estado.ordem = modelData.chave
                        }
                    }
                }
            }

            TextField {
                id: filtro
                objectName: "filtro"
                width: 280
                height: 40
                leftPadding: 36
                placeholderText: "Pesquisar…"
                Accessible.name: "Pesquisar em " + secao.titulo
                placeholderTextColor: Estilo.textoDica
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
                selectByMouse: true
                text: estado.filtro
                onTextEdited: estado.filtro = text
                background: Rectangle {
                    radius: 10
                    color: Estilo.campo
                    border.width: filtro.activeFocus ? 2 : 1
                    border.color: filtro.activeFocus ? Estilo.accent : Estilo.campoContorno
                }
                Text {
                    anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                    text: "search"
                    font.family: Estilo.fonteIcones
                    font.pixelSize: Estilo.iconePequeno
                    color: Estilo.textoDica
                }
            }
        }
    }

    ChipsRow {
        id: chips
        objectName: "chips:" + secao.titulo
        anchors { left: parent.left; right: parent.right; top: cabecalho.bottom; topMargin: 16 }
        margem: 26
        chips: {
            const r = []
            for (const c of estado.categorias) r.push({ rotulo: c.nome, ativo: c.id === estado.categoria })
            return r
        }
        onTocado: (i) => estado.escolherCategoria(estado.categorias[i].id)
    }

    Carregando {
        objectName: "aCarregar:" + secao.titulo
        anchors.centerIn: corpo
        visible: estado.aCarregar
    }

    Item {
        id: corpo
        anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom; topMargin: 16 }
    }

    GridView {
        id: grelha
        objectName: "grelha:" + secao.titulo
        visible: !estado.aCarregar
        // The grid runs 16 points past the right margin: every cell holds a
        // tile and the 16-point gap to its right.
        anchors { fill: corpo; leftMargin: 26; rightMargin: 26 - grelha.espaco }
        clip: true
        readonly property real espaco: 16
        // As many columns as fit with no tile wider than 165 points; a tile's
        // width is 0.6 of its height.
        readonly property int colunas: Math.max(1, Math.ceil(grelha.width / (165 + grelha.espaco)))
        readonly property real largura: grelha.width / grelha.colunas - grelha.espaco
        cellWidth: grelha.width / grelha.colunas
        cellHeight: grelha.largura / 0.6 + grelha.espaco
        topMargin: 4
        bottomMargin: 16
        reuseItems: true
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        model: estado.lista
        // Tab comes into the grid, the arrows move through it, Enter opens.
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: secao.titulo
        Keys.onReturnPressed: if (currentIndex >= 0) estado.open(currentIndex)
        Keys.onEnterPressed: if (currentIndex >= 0) estado.open(currentIndex)
        // A new order or filter starts from the top, as a new list does: the
        // rows keep their delegates, so the view does not go there by itself.
        Connections {
            target: estado
            function onVistaAtualizada() { grelha.positionViewAtBeginning() }
        }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Poster {
            required property int index
            required nome
            required icone
            // By row: names hold blanks, the probe's separator.
            objectName: "poster:" + index
            width: grelha.largura
            height: grelha.largura / 0.6
            focado: GridView.isCurrentItem && grelha.activeFocus
            onAoAbrir: estado.open(index)
        }
    }
}
