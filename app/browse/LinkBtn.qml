// A link of the extras line: a dark rounded button, its icon in the accent
// colour and its label in white.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: botao
    property string icone
    property string rotulo
    signal aoTocar()
    objectName: "link:" + rotulo
    implicitWidth: linha.implicitWidth + 28
    implicitHeight: 36
    radius: 10
    color: rato.hovered ? Estilo.botaoCinzaRealce : Estilo.botaoCinza
    Row {
        id: linha
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.icone
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.iconePequeno
            color: Estilo.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: botao.rotulo
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraPequena
            font.weight: Font.DemiBold
        }
    }
    AreaBotao {
        id: rato
        text: botao.rotulo
        raio: botao.radius
        anchors.fill: parent
        onClicked: botao.aoTocar()
    }
}
