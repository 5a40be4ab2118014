// One rail entry: selected, hovered or plain, changing over 140 ms.
import QtQuick
import Velora.Brand

Rectangle {
    id: item
    property string icone
    property string rotulo
    property bool selecionado: false
    property bool emCima: false
    signal aoTocar()
    objectName: "rail:" + rotulo

    readonly property color corConteudo: selecionado ? Tema.accent : (emCima ? Tema.texto : Tema.textoApagado)

    width: 64
    height: 60
    radius: Tema.raio
    color: selecionado ? Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.1)
                       : (emCima ? Qt.rgba(1, 1, 1, 0.05) : "transparent")
    border.width: selecionado ? 1 : 0
    border.color: Qt.rgba(Tema.accent.r, Tema.accent.g, Tema.accent.b, 0.28)
    Behavior on color { ColorAnimation { duration: 140 } }

    Column {
        anchors.centerIn: parent
        spacing: Tema.espacoMinimo
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 22
            color: item.corConteudo
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.rotulo
            font.family: Tema.fonteTexto
            font.pointSize: Tema.pontos(10.5)
            font.weight: Font.DemiBold
            color: item.corConteudo
            Behavior on color { ColorAnimation { duration: 140 } }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: item.emCima = true
        onExited: item.emCima = false
        onClicked: item.aoTocar()
    }
}
