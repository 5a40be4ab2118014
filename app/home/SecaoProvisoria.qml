// Stands in for a section until that section lands: its title and icon.
import QtQuick
import Velora.Brand

Item {
    id: secao
    property string titulo
    property string icone
    objectName: "secao:" + titulo

    Column {
        anchors.centerIn: parent
        spacing: 10
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 48
            color: "#55ffffff"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.titulo
            color: "white"
            font.family: Tema.fonteTexto
            font.pixelSize: 26
            font.weight: Font.Bold
        }
    }
}
