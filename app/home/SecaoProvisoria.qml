// Stands in for a section until that section lands: its title and icon.
import QtQuick
import Velora.Base
import Velora.Brand
import Velora.Componentes
import Velora.Home

Item {
    property string titulo
    property string icone
    objectName: "secao:" + titulo

    Column {
        anchors.centerIn: parent
        spacing: 10
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.parent.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 48
            color: "#55ffffff"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.parent.titulo
            color: "white"
            font.family: Tema.fonteTexto
            font.pixelSize: 26
            font.weight: Font.Bold
        }
    }
}
