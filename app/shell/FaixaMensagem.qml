// The short message strip at the bottom of the window, one at a time, that
// C++ asks for through Navegacao.mensagem.
import QtQuick
import Velora.Base
import Velora.Brand

Rectangle {
    id: faixa
    objectName: "faixaMensagem"
    property string texto

    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 28 }
    width: Math.min(parent.width - 80, textoFaixa.implicitWidth + 48)
    height: 48
    radius: Estilo.raio
    color: Estilo.faixa
    border.width: 1
    border.color: Estilo.contornoForte
    opacity: 0
    visible: opacity > 0
    z: 100
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Text {
        id: textoFaixa
        anchors.centerIn: parent
        width: Math.min(implicitWidth, faixa.width - 48)
        text: faixa.texto
        color: Estilo.texto
        elide: Text.ElideRight
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraCorpo
    }

    Timer {
        id: duracao
        onTriggered: faixa.opacity = 0
    }

    Connections {
        target: Navegacao
        function onMensagemPedida(texto, duracaoMs) {
            faixa.texto = texto
            faixa.opacity = 1
            duracao.interval = duracaoMs
            duracao.restart()
        }
        function onMensagemEscondida() {
            duracao.stop()
            faixa.opacity = 0
        }
    }
}
