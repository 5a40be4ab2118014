// A competition filter chip: tinted and outlined with the accent, its label
// bold in the accent, when active; transparent with a faint outline and a grey
// label otherwise. A long name ends in an ellipsis.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: chip
    property string rotulo
    property bool ativo: false
    signal aoTocar()
    objectName: "chipCompeticao:" + rotulo

    implicitWidth: Math.min(texto.implicitWidth, 240) + 2 * Estilo.espacoGrande
    implicitHeight: 34
    radius: height / 2
    color: ativo ? Estilo.acentoFicha : "transparent"
    border.width: 1
    border.color: ativo ? Estilo.accent : Estilo.contorno

    TextoExterno {
        id: texto
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 240)
        text: chip.rotulo
        elide: Text.ElideRight
        maximumLineCount: 1
        color: chip.ativo ? Estilo.accent : Estilo.textoApagado
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraPequena
        font.weight: chip.ativo ? Font.Bold : Font.Medium
    }

    AreaBotao {
        text: chip.rotulo
        raio: chip.height / 2
        onClicked: chip.aoTocar()
    }
}
