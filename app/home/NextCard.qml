// A coming programme: its start in the accent and its title, or "—" and
// "Sem informação" when there is none.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: cartao
    property var entrada: ({})
    readonly property bool temEntrada: entrada.title !== undefined
    objectName: "nextCard"
    implicitHeight: 76
    radius: 14
    color: Estilo.vidro
    border.width: 1
    border.color: Estilo.contornoTenue

    Column {
        anchors { fill: parent; margins: 12 }
        spacing: 4
        TextoExterno {
            text: cartao.temEntrada ? cartao.entrada.start : "—"
            color: Estilo.accent
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraPequena
            font.weight: Font.Bold
        }
        TextoExterno {
            objectName: "tituloNextCard"
            width: parent.width
            text: cartao.temEntrada ? cartao.entrada.title : "Sem informação"
            color: Estilo.textoSuave
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraPequena
        }
    }
}
