// A category pill: filled with the accent when active, outlined otherwise.
import QtQuick
import Velora.Brand

Rectangle {
    id: chip
    property string rotulo
    property bool ativo: false
    // The keyboard focus is on the chip (its row scrolls it into view).
    readonly property bool focado: area.activeFocus
    signal aoTocar()
    objectName: "chip:" + rotulo

    implicitWidth: texto.implicitWidth + 2 * Estilo.espacoGrande
    implicitHeight: 34
    radius: height / 2
    color: ativo ? Estilo.accent : "transparent"
    border.width: ativo ? 0 : 1
    border.color: Estilo.contorno

    TextoExterno {
        id: texto
        anchors.centerIn: parent
        text: chip.rotulo
        maximumLineCount: 1
        color: chip.ativo ? Estilo.sobreAcento : Estilo.textoSuave
        font.family: Estilo.fonteTexto
        font.pointSize: Estilo.pontos(Estilo.letraChip)
        font.weight: Font.DemiBold
    }

    AreaBotao {
        id: area
        text: chip.rotulo
        raio: chip.height / 2
        onClicked: chip.aoTocar()
    }
}
