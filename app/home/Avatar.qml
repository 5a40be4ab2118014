// A round avatar on a diagonal accent gradient showing one letter.
import QtQuick
import Velora.Brand
import Velora.Components

Item {
    id: avatar
    property string letra
    property real tamanho: 34
    implicitWidth: tamanho
    implicitHeight: tamanho

    DegradeArredondado {
        anchors.fill: parent
        inicio: Estilo.accent
        fim: Estilo.accentDeep
        raio: avatar.tamanho / 2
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
