// The mute button and its slider. The slider writes to the player; the store
// follows through the player's volume changes.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Player

Row {
    id: controlo
    required property PlayerScreenState estado
    spacing: 0

    BotaoControlo {
        objectName: "botaoVolume"
        anchors.verticalCenter: parent.verticalCenter
        icone: controlo.estado.mudo || controlo.estado.player.volume <= 0 ? "volume_off"
             : controlo.estado.player.volume < 50 ? "volume_down" : "volume_up"
        rotulo: controlo.estado.mudo ? "Ativar som" : "Sem som"
        onClicked: controlo.estado.alternarMudo()
    }
    Slider {
        id: barraVolume
        objectName: "volume"
        anchors.verticalCenter: parent.verticalCenter
        width: Estilo.leitorVolumeLargura
        from: 0
        to: 100
        value: controlo.estado.player.volume
        focusPolicy: Qt.NoFocus
        onMoved: controlo.estado.definirVolume(barraVolume.value)
        background: Rectangle {
            x: barraVolume.leftPadding
            y: barraVolume.topPadding + barraVolume.availableHeight / 2 - height / 2
            width: barraVolume.availableWidth
            height: Estilo.leitorBuscaAltura
            radius: height / 2
            color: Estilo.leitorBuscaResto
            Rectangle {
                width: barraVolume.visualPosition * parent.width
                height: parent.height
                radius: parent.radius
                color: Estilo.texto
            }
        }
        handle: Rectangle {
            x: barraVolume.leftPadding + barraVolume.visualPosition * (barraVolume.availableWidth - width)
            y: barraVolume.topPadding + barraVolume.availableHeight / 2 - height / 2
            width: Estilo.leitorPolegar
            height: Estilo.leitorPolegar
            radius: width / 2
            color: Estilo.texto
        }
    }
}
