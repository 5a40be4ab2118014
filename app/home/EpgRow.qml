// A programme of a guide: times, title and description; the one on now has
// the "AGORA" tag and an accent look; a replayable one shows "Rever" and is
// clickable as a whole.
pragma ComponentBehavior: Bound
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: linha
    property var entrada: ({})
    property bool podeRever: false
    property bool focado: false  // the current row of a focused list
    signal aoRever()
    readonly property bool agora: entrada.nowPlaying === true
    objectName: "epgRow:" + (entrada.title ?? "")
    Accessible.role: Accessible.ListItem
    Accessible.name: entrada.title ?? ""

    implicitHeight: Math.max(64, conteudo.implicitHeight + 24)
    radius: 12
    color: agora ? Estilo.acentoFundo : Estilo.vidroTenue
    border.width: 1
    border.color: agora ? Estilo.acentoContorno : Estilo.vidro

    Column {
        id: horas
        width: 60
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        Repeater {
            model: [linha.entrada.start ?? "", linha.entrada.end ?? ""]
            delegate: TextoExterno {
                required property string modelData
                text: modelData
                color: linha.agora ? Estilo.accent : Estilo.textoSuave
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraPequena
                font.weight: Font.Bold
            }
        }
    }

    Column {
        id: conteudo
        anchors { left: horas.right; leftMargin: 8; right: rever.visible ? rever.left : parent.right
                  rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 3
        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                id: etiqueta
                visible: linha.agora
                width: textoAgora.implicitWidth + 12
                height: 18
                radius: 4
                color: Estilo.accent
                anchors.verticalCenter: titulo.verticalCenter
                Text {
                    id: textoAgora
                    anchors.centerIn: parent
                    text: "AGORA"
                    color: Estilo.sobreAcento
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraEtiqueta
                    font.weight: Font.Bold
                }
            }
            TextoExterno {
                id: titulo
                width: parent.width - (etiqueta.visible ? etiqueta.width + 8 : 0)
                text: linha.entrada.title ?? ""
                color: Estilo.texto
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
                font.weight: Font.Bold
            }
        }
        TextoExterno {
            visible: text !== ""
            width: parent.width
            text: linha.entrada.description ?? ""
            color: Estilo.textoDica
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraPequena
        }
    }

    Rectangle {
        id: rever
        objectName: "rever"
        visible: linha.podeRever
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        width: linhaRever.implicitWidth + 20
        height: 30
        radius: 15
        color: "transparent"
        border.width: 1
        border.color: Estilo.accent
        Row {
            id: linhaRever
            anchors.centerIn: parent
            spacing: 4
            Text {
                text: "replay"
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconeMinimo
                color: Estilo.accent
            }
            Text {
                text: "Rever"
                color: Estilo.accent
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraPequena
                font.weight: Font.Bold
            }
        }
    }

    AnelFoco {
        mostrar: linha.focado
        raio: linha.radius
    }
    AreaBotao {
        text: "Rever " + (linha.entrada.title ?? "")
        focusPolicy: Qt.NoFocus
        enabled: linha.podeRever
        onClicked: linha.aoRever()
    }
}
