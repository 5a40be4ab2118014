// A category pill: filled with the accent when active, outlined otherwise.
import QtQuick
import Velora.Brand

Rectangle {
    id: chip
    property string rotulo
    property bool ativo: false
    signal aoTocar()
    objectName: "chip:" + rotulo

    implicitWidth: texto.implicitWidth + 2 * Tema.espacoGrande
    implicitHeight: 34
    radius: height / 2
    color: ativo ? Tema.accent : "transparent"
    border.width: ativo ? 0 : 1
    border.color: Tema.contorno

    TextoExterno {
        id: texto
        anchors.centerIn: parent
        text: chip.rotulo
        maximumLineCount: 1
        color: chip.ativo ? Tema.onAccent : Tema.textoSuave
        font.family: Tema.fonteTexto
        font.pointSize: Tema.pontos(12.5)
        font.weight: Font.DemiBold
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.aoTocar()
    }
}
