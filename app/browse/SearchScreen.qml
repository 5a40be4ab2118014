// The search page: a back arrow and the search box, then the body: loading,
// the hint, nothing found, or the three groups of results (at most 40 rows
// each).
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Browse
import Velora.Components
import Velora.Images
import Velora.Lists

Rectangle {
    id: pagina
    objectName: "pesquisa"
    color: Estilo.pagina
    // Set by the page stack when it pushes the page by name.
    property string nomePagina

    SearchScreenState { id: estado }

    function fechar() { pagina.StackView.view.pop() }

    // The field takes the keys once the page has drawn its first frame.
    Connections {
        target: pagina.Window.window
        enabled: pagina.Window.window !== null && !campo.activeFocus && !pagina.focado
        function onFrameSwapped() {
            pagina.focado = true
            campo.forceActiveFocus()
        }
    }
    property bool focado: false

    Row {
        id: topo
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12
        height: 46

        ToolButton {
            id: voltar
            objectName: "voltarPesquisa"
            anchors.verticalCenter: parent.verticalCenter
            // Tab reaches it; a click leaves the focus where it was.
            focusPolicy: Qt.TabFocus
            Accessible.name: "Voltar"
            background: null
            contentItem: Text {
                text: "arrow_back"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.letraTituloGrande
                color: Estilo.texto
            }
            onClicked: pagina.fechar()
            AnelFoco {
                mostrar: voltar.visualFocus
                raio: width / 2
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }

        Rectangle {
            width: topo.width - voltar.width - topo.spacing
            height: 46
            radius: 23
            color: Estilo.campo
            border.width: 1
            border.color: campo.activeFocus ? Estilo.acentoFoco : Estilo.campoContorno

            Text {
                id: lupa
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                text: "search"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconeMedio
                color: Estilo.textoDica
            }
            TextField {
                id: campo
                objectName: "campoPesquisa"
                anchors { left: lupa.right; leftMargin: 8; right: limpar.visible ? limpar.left : parent.right
                          rightMargin: 12; verticalCenter: parent.verticalCenter }
                placeholderText: "Pesquisar canais, filmes, séries…"
                Accessible.name: placeholderText
                placeholderTextColor: Estilo.textoDica
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraBotao
                background: null
                onTextChanged: estado.setTexto(campo.text)
            }
            Text {
                id: limpar
                objectName: "limparPesquisa"
                visible: estado.consulta !== ""
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                text: "close"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconePequeno
                color: Estilo.textoApagado
                AreaBotao {
                    text: "Limpar"
                    anchors.margins: -6
                    onClicked: { campo.clear(); campo.forceActiveFocus() }
                }
            }
        }
    }

    Item {
        id: corpo
        anchors { left: parent.left; right: parent.right; top: topo.bottom; bottom: parent.bottom
                  leftMargin: 20 + voltar.width + topo.spacing; rightMargin: 20; topMargin: 16 }

        Carregando {
            objectName: "aCarregarPesquisa"
            anchors.centerIn: parent
            visible: estado.corpo === "aCarregar"
        }
        // Holds what the viewer typed.
        TextoExterno {
            objectName: "textoPesquisa"
            anchors.centerIn: parent
            visible: estado.corpo === "vazio" || estado.corpo === "nada"
            width: Math.min(implicitWidth, parent.width)
            text: estado.corpo === "nada" ? estado.textoNada : "Escreve para pesquisar em toda a app."
            color: Estilo.textoDica
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }

        Flickable {
            anchors.fill: parent
            visible: estado.corpo === "resultados"
            clip: true
            contentHeight: grupos.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: grupos
                width: parent.width
                Grupo { titulo: "Canais"; modelo: estado.canais; live: true; onAberto: (i) => estado.abrirCanal(i) }
                Grupo { titulo: "Filmes"; modelo: estado.filmes; onAberto: (i) => estado.abrirFilme(i) }
                Grupo { titulo: "Séries"; modelo: estado.series; onAberto: (i) => estado.abrirSerie(i) }
            }
        }
    }

    // One group: its caption and rows, then 8 points; nothing without rows.
    component Grupo: Column {
        id: grupo
        property string titulo
        property ModeloCatalogo modelo
        property bool live: false
        signal aberto(int linha)
        objectName: "grupo:" + titulo
        visible: grupo.modelo.count > 0
        width: parent ? parent.width : 0
        bottomPadding: visible ? 8 : 0

        Text {
            objectName: "legenda:" + grupo.titulo
            topPadding: 8
            text: grupo.titulo + " · " + grupo.modelo.count
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraLegenda
            font.weight: Font.Bold
            font.letterSpacing: 1.1
        }
        Repeater {
            model: grupo.modelo
            delegate: Item {
                id: linha
                required property int index
                required property string nome
                required property string icone
                width: grupo.width
                height: 8 + cartao.height

                ItemDelegate {
                    id: cartao
                    objectName: "resultado:" + grupo.titulo + ":" + linha.index
                    y: 8
                    width: parent.width
                    height: 62
                    padding: 12
                    // Read by a screen reader; the content below draws the name.
                    text: linha.nome
                    Keys.onReturnPressed: cartao.clicked()
                    Keys.onEnterPressed: cartao.clicked()
                    background: Rectangle {
                        radius: 12
                        color: cartao.hovered ? Estilo.vidroForte : Estilo.vidroFundo
                        border.width: 1
                        border.color: Estilo.linha
                        AnelFoco {
                            mostrar: cartao.visualFocus
                            raio: 12
                        }
                    }
                    contentItem: Item {
                        ChLogo {
                            id: logo
                            visible: grupo.live
                            anchors.verticalCenter: parent.verticalCenter
                            icone: linha.icone
                            largura: 52
                            altura: 38
                        }
                        Rectangle {
                            id: capa
                            visible: !grupo.live
                            anchors.verticalCenter: parent.verticalCenter
                            width: 38
                            height: 54
                            radius: 6
                            color: Estilo.miniatura
                            clip: true
                            ImagemRede {
                                anchors.fill: parent
                                endereco: linha.icone
                                larguraDescodificada: 110
                                fillMode: Image.PreserveAspectCrop
                                Text {
                                    anchors.centerIn: parent
                                    text: "movie"
                                    font.family: Estilo.fonteIcones
                                    font.pixelSize: Estilo.iconeMinimo
                                    color: Estilo.textoDica
                                }
                            }
                        }
                        TextoExterno {
                            anchors { left: grupo.live ? logo.right : capa.right; leftMargin: 12
                                      right: fim.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            text: linha.nome
                            color: Estilo.texto
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraCorpo
                            font.weight: Font.DemiBold
                        }
                        Text {
                            id: fim
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            text: grupo.live ? "play_arrow" : "chevron_right"
                            font.family: Estilo.fonteIcones
                            font.pixelSize: Estilo.icone
                            color: Estilo.textoApagado
                        }
                    }
                    onClicked: grupo.aberto(linha.index)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }
}
