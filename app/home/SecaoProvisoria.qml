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
        spacing: Tema.espacoPequeno
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.icone
            font.family: Tema.fonteIcones
            font.pixelSize: Tema.letraIcone
            color: Tema.iconeApagado
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.titulo
            color: Tema.texto
            font.family: Tema.fonteTexto
            font.pixelSize: Tema.letraDestaque
            font.weight: Font.Bold
        }
    }
}
