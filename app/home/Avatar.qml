// A round avatar on a diagonal accent gradient showing one letter.
import QtQuick
import Qt5Compat.GraphicalEffects
import Velora.Brand
import Velora.Components

Item {
    id: avatar
    property string letra
    property real tamanho: 34
    implicitWidth: tamanho
    implicitHeight: tamanho

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        source: Rectangle { width: avatar.tamanho; height: avatar.tamanho; radius: avatar.tamanho / 2 }
        gradient: Gradient {
            GradientStop { position: 0; color: Estilo.accent }
            GradientStop { position: 1; color: Estilo.accentDeep }
        }
    }
    TextoExterno {
        objectName: "avatarLetra"
        anchors.centerIn: parent
        text: avatar.letra
        color: Estilo.sobreAcento
        font.family: Estilo.fonteTexto
        // In proportion, so the initial fills the circle alike at every size.
        font.pixelSize: avatar.tamanho * 0.45
        font.weight: Font.Bold
    }
}
