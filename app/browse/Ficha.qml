// A season chip: a pill 38 points high, filled with the accent when
// selected, dark (lighter under the pointer) with a faint outline otherwise.
import QtQuick
import Velora.Brand
import Velora.Components

Rectangle {
    id: ficha
    property string rotulo
    property bool selecionada: false
    signal aoTocar()
    readonly property bool emCima: rato.hovered
    objectName: "ficha:" + rotulo
    implicitWidth: Math.max(52, texto.implicitWidth + 32)
    implicitHeight: 38
    radius: height / 2
    color: ficha.selecionada ? Estilo.accent : (ficha.emCima ? Estilo.fichaRealce : Estilo.fichaFundo)
    border.width: 1
    border.color: ficha.selecionada ? Estilo.accent : Estilo.contornoPoster
    Behavior on color { ColorAnimation { duration: 130 } }
    Behavior on border.color { ColorAnimation { duration: 130 } }

    TextoExterno {
        id: texto
        anchors.centerIn: parent
        text: ficha.rotulo
        color: ficha.selecionada ? Estilo.sobreAcento : Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraPequena
        font.weight: Font.Bold
    }
    AreaBotao {
        id: rato
        text: ficha.rotulo
        raio: ficha.height / 2
        anchors.fill: parent
        onClicked: ficha.aoTocar()
    }
}
