// The detail page of a film or a series: the poster over a blurred
// background, the title, the meta line, the synopsis and credits, the extras
// line, the favourites star; "Ver filme" for a film, the seasons panel for a
// series. The back arrow closes it.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Velora.Brand
import Velora.Images
import Velora.Browse
import Velora.Components

Item {
    id: pagina
    objectName: "detalhe"
    // Set by the page stack: the item (XtItem as QML passes it) and the page's name.
    property var item: ({})
    property string nomePagina

    DetailScreenState {
        id: estado
        item: pagina.item
    }

    Rectangle { anchors.fill: parent; color: Estilo.pagina }

    // The background: a real backdrop lightly blurred, or the poster blurred
    // heavily and fainter. The blur runs on a copy shrunk by the blur's
    // scale and is drawn enlarged: the same picture for a fraction of the work.
    Item {
        id: fundo
        objectName: "fundo"
        anchors.fill: parent
        visible: estado.fundo !== "" && imagemFundo.pronta
        opacity: estado.fundoReal ? 0.55 : 0.35
        clip: true
        readonly property real sigma: estado.fundoReal ? 8 : 30
        readonly property real reducao: fundo.sigma / 2
        Item {
            id: reduzido
            width: Math.ceil(fundo.width / fundo.reducao)
            height: Math.ceil(fundo.height / fundo.reducao)
            transformOrigin: Item.TopLeft
            scale: fundo.reducao
            layer.enabled: fundo.visible
            layer.smooth: true
            // Qt Quick's software renderer draws no effect: there the reduced
            // layer, scaled up smoothly, is all the blur there is.
            layer.effect: GraphicsInfo.api === GraphicsInfo.Software ? null : desfoque
            Component {
                id: desfoque
                // The effect's type comes from a module without type information.
                // qmllint disable
                GaussianBlur { radius: 6; samples: 13; deviation: 2 }
                // qmllint enable
            }
            ImagemRede {
                id: imagemFundo
                anchors.fill: parent
                endereco: estado.fundo
                larguraDescodificada: 1280
                fillMode: Image.PreserveAspectCrop
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Estilo.sombraFundo }
            GradientStop { position: 1; color: Estilo.pagina }
        }
    }

    ToolButton {
        id: voltar
        objectName: "voltar"
        anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 12 }
        // Tab reaches it; a click leaves the focus where it was.
        focusPolicy: Qt.TabFocus
        Accessible.name: "Voltar"
        contentItem: Text {
            text: "arrow_back"
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.letraTituloGrande
            color: Estilo.texto
        }
        background: null
        onClicked: pagina.StackView.view.pop()
        AnelFoco {
            mostrar: voltar.visualFocus
            raio: width / 2
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    EstrelaFavorito {
        anchors { right: parent.right; top: parent.top; rightMargin: 20; topMargin: 12 }
        item: estado.item
    }

    Flickable {
        id: rolo
        objectName: "roloDetalhe"
        anchors { left: parent.left; right: parent.right; top: voltar.bottom; bottom: parent.bottom; topMargin: 8 }
        contentWidth: width
        contentHeight: conteudo.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: conteudo
            x: 40
            width: rolo.width - 80
            spacing: 28

            Row {
                id: bloco
                width: parent.width
                spacing: 28

                Item {
                    id: capa
                    width: 190
                    height: 285
                    // The mask is on this file's own item: an effect (a component
                    // bound to this file) cannot be made for ImagemRede's inside.
                    // Not under the software renderer, which draws no effect:
                    // there the cover keeps its square corners rather than vanish.
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                    // qmllint disable
                    layer.effect: OpacityMask { maskSource: mascaraCapa }
                    // qmllint enable
                    ImagemRede {
                        id: imagemCapa
                        anchors.fill: parent
                        endereco: estado.poster
                        larguraDescodificada: 400
                        fillMode: Image.PreserveAspectCrop
                        PosterPh { anchors.fill: parent }
                    }
                    Rectangle {
                        id: mascaraCapa
                        visible: false
                        width: 190
                        height: 285
                        radius: 12
                    }
                }

                Column {
                    width: bloco.width - capa.width - bloco.spacing
                    spacing: 12

                    TextoExterno {
                        objectName: "tituloDetalhe"
                        width: parent.width
                        text: estado.nome
                        color: Estilo.texto
                        font.family: Estilo.fonteTexto
                        font.pixelSize: Estilo.letraTituloPagina
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }

                    Flow {
                        objectName: "meta"
                        width: parent.width
                        spacing: 10
                        TextoExterno {
                            objectName: "metaTexto"
                            visible: text !== ""
                            text: estado.meta
                            color: Estilo.textoCinza
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraCorpo
                            font.weight: Font.DemiBold
                        }
                        Row {
                            objectName: "nota"
                            visible: estado.nota !== ""
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "star"
                                font.family: Estilo.fonteIcones
                                font.pixelSize: Estilo.iconeMinimo
                                color: Estilo.favorito
                            }
                            TextoExterno {
                                objectName: "notaTexto"
                                anchors.verticalCenter: parent.verticalCenter
                                text: estado.nota
                                color: Estilo.favorito
                                font.family: Estilo.fonteTexto
                                font.pixelSize: Estilo.letraCorpo
                                font.weight: Font.Bold
                            }
                        }
                    }

                    Loading { visible: !estado.temInfo }

                    Column {
                        objectName: "detalhes"
                        visible: estado.temInfo
                        width: parent.width
                        spacing: 8

                        TextoExterno {
                            objectName: "sinopse"
                            width: parent.width
                            text: estado.sinopse
                            color: Estilo.textoClaro
                            font.family: Estilo.fonteTexto
                            font.pixelSize: Estilo.letraCorpo
                            lineHeight: 1.3
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: estado.linhas
                            // The one styled text: a bold label the page writes
                            // and the gateway's value escaped (DetailScreenState).
                            Text {
                                required property var modelData
                                objectName: "kv:" + modelData.rotulo
                                width: parent.width
                                textFormat: Text.StyledText
                                text: modelData.html
                                color: Estilo.textoSuave
                                font.family: Estilo.fonteTexto
                                font.pixelSize: Estilo.letraPequena
                                wrapMode: Text.Wrap
                            }
                        }
                        Flow {
                            objectName: "extras"
                            visible: estado.temExtras
                            width: parent.width
                            spacing: 10
                            topPadding: 6
                            LinkBtn {
                                visible: estado.trailerUrl !== ""
                                icone: "smart_display"
                                rotulo: "Ver trailer"
                                onAoTocar: estado.abrir(estado.trailerUrl)
                            }
                            LinkBtn {
                                visible: estado.tmdbUrl !== ""
                                icone: "info"
                                rotulo: "Ficha TMDB"
                                onAoTocar: estado.abrir(estado.tmdbUrl)
                            }
                            Repeater {
                                model: estado.tecnicos
                                Rectangle {
                                    required property string modelData
                                    objectName: "tech:" + modelData
                                    width: textoTech.implicitWidth + 16
                                    height: 36
                                    radius: 8
                                    color: "transparent"
                                    border.width: 1
                                    border.color: Estilo.contornoEtiqueta
                                    TextoExterno {
                                        id: textoTech
                                        anchors.centerIn: parent
                                        text: parent.modelData
                                        color: Estilo.textoMeta
                                        font.family: Estilo.fonteTexto
                                        font.pixelSize: Estilo.letraLegenda
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        id: verFilme
                        objectName: "verFilme"
                        visible: !estado.isSeries
                        width: linhaVer.implicitWidth + 40
                        height: 46
                        radius: 12
                        color: Estilo.accent
                        Row {
                            id: linhaVer
                            anchors.centerIn: parent
                            spacing: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "play_arrow"
                                font.family: Estilo.fonteIcones
                                font.pixelSize: Estilo.icone
                                color: Estilo.sobreAcento
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Ver filme"
                                color: Estilo.sobreAcento
                                font.family: Estilo.fonteTexto
                                font.pixelSize: Estilo.letraBotao
                                font.weight: Font.Bold
                            }
                        }
                        AreaBotao {
                            text: "Ver filme"
                            raio: Estilo.raio
                            onClicked: estado.verFilme()
                        }
                    }
                }
            }

            Loading {
                visible: estado.isSeries && estado.temporadas.length === 0
            }
            Temporadas {
                visible: estado.isSeries && estado.temporadas.length > 0
                width: parent.width
                temporadas: estado.temporadas
                onAoVer: (episodio) => estado.verEpisodio(episodio)
            }
        }
    }
}
