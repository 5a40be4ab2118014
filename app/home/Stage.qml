// The stage: the selected channel's live preview in a large rounded card,
// the programme on now over it, the actions, and the next three programmes.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velora.Brand
import Velora.Componentes
import Velora.Home
import Velora.Player

Item {
    id: palco
    objectName: "stage"
    required property DiretoState estado
    readonly property var canal: estado.escolhido
    readonly property var atual: estado.programaAtual
    readonly property var noPalco: estado.noPalco

    Rectangle {
        id: cartao
        objectName: "cartaoPalco"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        height: Math.max(240, Math.min(parent.height - 200, width * 9 / 16))
        radius: Tema.raioCartao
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
                    GradientStop { position: 0; color: "#FF1E1E24" }
                    GradientStop { position: 1; color: "#FF0B0B0E" }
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
            model: palco.estado.chavePalco === "" ? [] : [palco.estado.chavePalco]
            delegate: PlayerScreen {
                required property string modelData
                objectName: modelData
                anchors.fill: parent
                titulo: palco.noPalco.name ?? ""
                url: palco.noPalco.url ?? ""
                live: true
                embutido: true
                pega: palco.estado.pega
            }
        }

        // Over any picture: on a dark pill, like the quality one.
        Rectangle {
            anchors { left: parent.left; top: parent.top; margins: 18 }
            width: aoVivo.implicitWidth + 20
            height: 26
            radius: 13
            color: "#99000000"
            Row {
                id: aoVivo
                anchors.centerIn: parent
                spacing: 6
                Pulse { anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "AO VIVO"
                    color: "#FFE53935"
                    font.family: Tema.fonteTexto
                    font.pixelSize: 11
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
            color: "#99000000"
            Text {
                id: textoQualidade
                anchors.centerIn: parent
                text: "1080p · 50 fps"
                color: Tema.textoSuave
                font.family: Tema.fonteTexto
                font.pixelSize: 12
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
            color: Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.16)
            border.width: 2
            border.color: Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.6)
            Text {
                anchors.centerIn: parent
                text: "play_arrow"
                font.family: Tema.fonteIcones
                font.pixelSize: 40
                color: Tema.accent
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: palco.estado.verAgora()
            }
        }

        // What is on, over a shade that darkens towards the bottom edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: info.height + 60
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#E6000000" }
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
                    color: Tema.textoSuave
                    font.family: Tema.fonteTexto
                    font.pixelSize: Tema.letraCorpo
                    font.weight: Font.DemiBold
                }
            }
            TextoExterno {
                objectName: "tituloPrograma"
                width: parent.width
                text: palco.atual.title ?? (palco.canal.name ?? "")
                color: Tema.texto
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Tema.fonteTexto
                font.pixelSize: 28
                font.weight: Font.Bold
            }
            TextoExterno {
                visible: (palco.atual.description ?? "") !== ""
                width: parent.width
                text: palco.atual.description ?? ""
                color: Tema.textoSuave
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Tema.fonteTexto
                font.pixelSize: Tema.letraCorpo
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
                    color: Tema.textoSuave
                    font.family: Tema.fonteTexto
                    font.pixelSize: 13
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(560, info.width) - inicio.width - fim.width - 2 * progresso.spacing)
                    height: 5
                    radius: 2.5
                    color: "#26FFFFFF"
                    Rectangle {
                        width: parent.width * (palco.atual.progresso ?? 0)
                        height: parent.height
                        radius: parent.radius
                        color: Tema.accent
                    }
                }
                TextoExterno {
                    id: fim
                    text: palco.atual.end ?? ""
                    color: Tema.textoSuave
                    font.family: Tema.fonteTexto
                    font.pixelSize: 13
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
            anchors { fill: parent; margins: -Tema.raioCartao }
            radius: 2 * Tema.raioCartao
            color: "transparent"
            border.width: Tema.raioCartao
            border.color: Tema.pagina
        }
    }

    Text {
        id: legenda
        anchors { left: cartao.left; top: cartao.bottom; topMargin: 22 }
        text: "A SEGUIR NESTE CANAL"
        color: Tema.textoDica
        font.family: Tema.fonteTexto
        font.pixelSize: 12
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
