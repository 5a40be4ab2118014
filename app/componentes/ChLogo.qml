// A channel's logo in a rounded dark box, contained (never cropped), or a
// grey television when there is no address or the image fails.
import QtQuick
import Velora.Brand

Rectangle {
    id: caixa
    property string icone
    property real largura: 56
    property real altura: 40
    width: largura
    height: altura
    radius: 8
    color: "#FF1A1A1A"

    Image {
        id: imagem
        anchors { fill: parent; margins: 5 }
        visible: status === Image.Ready
        source: caixa.icone
        sourceSize.width: 160
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    Text {
        anchors.centerIn: parent
        visible: imagem.status !== Image.Ready
        text: "tv"
        font.family: Tema.fonteIcones
        font.pixelSize: 18
        color: Tema.textoDica
    }
}
