// The stage: the selected channel's live preview in a large rounded card,
// the programme on now over it, the actions, and the next three programmes.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velora.Brand
import Velora.Components
import Velora.Home
import Velora.Player

Item {
    id: palco
    objectName: "stage"
    required property DiretoState estado
    readonly property var canal: estado.escolhido
    readonly property var atual: estado.programaAtual
    readonly property var noPalco: estado.noPalco
    // The preview's player (the media engine, its handle, the player page) is
    // made only once this is true: at start-up the home page first draws its
    // rows and this card, and the picture follows once the engine is loaded.
    property bool previa: true

    Rectangle {
        id: cartao
        objectName: "cartaoPalco"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        height: Math.max(240, Math.min(parent.height - 200, width * 9 / 16))
        radius: Estilo.raioCartao
        clip: true
        color: "transparent"

        // The dark ground, a gradient from corner to corner (a Rectangle's own
        // runs only across or down). The frame at the end rounds its corners.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: cartao.width
                    y2: cartao.height
                    GradientStop { position: 0; color: Estilo.palcoTopo }
                    GradientStop { position: 1; color: Estilo.palcoBase }
                }
                startX: 0
                startY: 0
                PathLine { x: cartao.width; y: 0 }
                PathLine { x: cartao.width; y: cartao.height }
                PathLine { x: 0; y: cartao.height }
                PathLine { x: 0; y: 0 }
            }
        }

        // The preview: its identity is "stage-" and the channel id, so another
        // channel is another player and a redraw keeps the one playing.
        Repeater {
            model: palco.estado.chavePalco === "" || !palco.previa ? [] : [palco.estado.chavePalco]
            delegate: PlayerScreen {
                required property string modelData
                objectName: modelData
                anchors.fill: parent
                titulo: palco.noPalco.name ?? ""
                url: palco.noPalco.url ?? ""
                live: true
                embutido: true
                pega: palco.estado.pega
                canal: palco.noPalco.id ?? ""
                capa: palco.noPalco.icon ?? ""
            }
        }

        // Over any picture: on a dark pill, like the quality one.
        Rectangle {
            anchors { left: parent.left; top: parent.top; margins: 18 }
            width: aoVivo.implicitWidth + 20
            height: 26
            radius: 13
            color: Estilo.sombraEtiqueta
            Row {
                id: aoVivo
                anchors.centerIn: parent
                spacing: 6
                Pulse { anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "AO VIVO"
                    color: Estilo.aoVivo
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraMinima
                    font.weight: Font.Bold
                }
            }
        }

        // Top right, always; with the preview's buttons in the corner it sits
        // just below them, so neither covers the other's text.
        Rectangle {
            id: qualidade
            anchors {
                right: parent.right
                rightMargin: 18
                top: botoesPalco.visible ? botoesPalco.bottom : parent.top
                topMargin: botoesPalco.visible ? 8 : 18
            }
            width: textoQualidade.implicitWidth + 20
            height: 26
            radius: 13
            color: Estilo.sombraEtiqueta
            Text {
                id: textoQualidade
                anchors.centerIn: parent
                text: "1080p · 50 fps"
                color: Estilo.textoSuave
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraLegenda
                font.weight: Font.DemiBold
            }
        }

        // In the corner, above the quality pill.
        Row {
            id: botoesPalco
            anchors { right: parent.right; top: parent.top; margins: 14 }
            spacing: 8
            visible: palco.estado.chavePalco !== ""
            StageBtn { icone: "fullscreen"; rotulo: "Ecra inteiro"; onAoTocar: palco.estado.ecraInteiro() }
            StageBtn { icone: "close"; rotulo: "Parar"; onAoTocar: palco.estado.parar() }
        }

        Rectangle {
            objectName: "playGrande"
            visible: palco.estado.chavePalco === ""
            anchors.centerIn: parent
            width: 74
            height: 74
            radius: 37
            color: Estilo.acentoPilula
            border.width: 2
            border.color: Estilo.acentoFoco
            Text {
                anchors.centerIn: parent
                text: "play_arrow"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconeDestaque
                color: Estilo.accent
            }
            AreaBotao {
                text: "Ver agora"
                raio: width / 2
                onClicked: palco.estado.verAgora()
            }
        }

        // What is on, over a shade that darkens towards the bottom edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: info.height + 60
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Estilo.sombraPalco }
            }
        }
        Column {
            id: info
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 22 }
            spacing: 8

            Row {
                spacing: 10
                ChLogo {
                    icone: palco.canal.icon ?? ""
                    largura: 52
                    altura: 36
                }
                TextoExterno {
                    anchors.verticalCenter: parent.verticalCenter
                    text: palco.canal.name ?? ""
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                    font.weight: Font.DemiBold
                }
            }
            TextoExterno {
                objectName: "tituloPrograma"
                width: parent.width
                text: palco.atual.title ?? (palco.canal.name ?? "")
                color: Estilo.texto
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraTituloMaior
                font.weight: Font.Bold
            }
            TextoExterno {
                visible: (palco.atual.description ?? "") !== ""
                width: parent.width
                text: palco.atual.description ?? ""
                color: Estilo.textoSuave
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
            }
            // At most 560 points wide, the times included.
            Row {
                id: progresso
                objectName: "progressoPalco"
                visible: (palco.atual.start ?? "") !== ""
                spacing: 10
                TextoExterno {
                    id: inicio
                    text: palco.atual.start ?? ""
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraPequena
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(560, info.width) - inicio.width - fim.width - 2 * progresso.spacing)
                    height: 5
                    radius: 2.5
                    color: Estilo.vidroBotao
                    Rectangle {
                        width: parent.width * (palco.atual.progresso ?? 0)
                        height: parent.height
                        radius: parent.radius
                        color: Estilo.accent
                    }
                }
                TextoExterno {
                    id: fim
                    text: palco.atual.end ?? ""
                    color: Estilo.textoSuave
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraPequena
                }
            }
            Row {
                spacing: 10
                Btn { principal: true; icone: "play_arrow"; rotulo: "Ver agora"; onAoTocar: palco.estado.verAgora() }
                FavButton { item: palco.canal }
                Btn {
                    objectName: "guiaDoCanal"
                    icone: "calendar_month"
                    rotulo: "Guia do canal"
                    onAoTocar: guiaCanal.open()
                }
            }
        }

        // The picture is clipped square; a frame in the page's colour rounds
        // its corners (its inner edge is the card's rounded outline).
        Rectangle {
            anchors { fill: parent; margins: -Estilo.raioCartao }
            radius: 2 * Estilo.raioCartao
            color: "transparent"
            border.width: Estilo.raioCartao
            border.color: Estilo.pagina
        }
    }

    Text {
        id: legenda
        anchors { left: cartao.left; top: cartao.bottom; topMargin: 22 }
        text: "A SEGUIR NESTE CANAL"
        color: Estilo.textoDica
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraLegenda
        font.weight: Font.Bold
        font.letterSpacing: 1.2
    }
    Row {
        id: proximos
        anchors { left: cartao.left; right: cartao.right; top: legenda.bottom; topMargin: 10 }
        spacing: 12
        Repeater {
            model: palco.estado.aSeguir
            delegate: NextCard {
                required property var modelData
                width: (proximos.width - 2 * proximos.spacing) / 3
                entrada: modelData
            }
        }
    }

    GuiaCanal {
        id: guiaCanal
        canal: palco.canal
        guia: palco.estado.guia
    }
}
