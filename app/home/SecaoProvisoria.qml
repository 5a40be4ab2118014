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
        spacing: Estilo.espacoPequeno
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.icone
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.letraIcone
            color: Estilo.iconeApagado
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: secao.titulo
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraDestaque
            font.weight: Font.Bold
        }
    }
}
