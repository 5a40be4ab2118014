// A round translucent button over the preview, its label as a tooltip.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components

Rectangle {
    id: botao
    property string icone
    property string rotulo
    signal aoTocar()
    objectName: "stageBtn:" + icone
    width: 38
    height: 38
    radius: 19
    color: rato.hovered ? Estilo.sombraBotaoRealce : Estilo.sombraBotao

    Text {
        anchors.centerIn: parent
        text: botao.icone
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.iconeBotao
        color: Estilo.texto
    }
    AreaBotao {
        id: rato
        text: botao.rotulo
        raio: botao.radius
        anchors.fill: parent
        onClicked: botao.aoTocar()
    }
    ToolTip.visible: rato.hovered
    ToolTip.text: botao.rotulo
    ToolTip.delay: 400
}
