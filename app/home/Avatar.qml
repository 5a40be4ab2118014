// A round avatar on a diagonal accent gradient showing one letter.
import QtQuick
import Qt5Compat.GraphicalEffects
import Velora.Brand
import Velora.Componentes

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
            GradientStop { position: 0; color: Tema.accent }
            GradientStop { position: 1; color: Tema.accentDeep }
        }
    }
    TextoExterno {
        objectName: "avatarLetra"
        anchors.centerIn: parent
        text: avatar.letra
        color: Tema.onAccent
        font.family: Tema.fonteTexto
        font.pixelSize: avatar.tamanho * 0.45
        font.weight: Font.Bold
    }
}
