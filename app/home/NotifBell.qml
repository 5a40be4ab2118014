// The top bar's bell: an outlined grey bell with nothing new; a white filled
// one with a red badge of the count otherwise. A click marks the news seen and
// opens the news sheet.
import QtQuick
import Velora.Brand
import Velora.Components
import Velora.Home

Item {
    id: sino
    objectName: "sino"
    implicitWidth: 38
    implicitHeight: 38

    NotifBellState { id: estado }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: rato.hovered ? Estilo.superficieRealce : "transparent"
    }

    Text {
        anchors.centerIn: parent
        text: estado.contagem > 0 ? "notifications" : "notifications_none"
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.icone
        color: estado.contagem > 0 ? Estilo.texto : Estilo.textoApagado
    }

    Rectangle {
        objectName: "sinoContagem"
        visible: estado.contagem > 0
        anchors { right: parent.right; top: parent.top; rightMargin: 2; topMargin: 3 }
        width: Math.max(15, digitos.implicitWidth + 7)
        height: 15
        radius: height / 2
        color: Estilo.aoVivo
        border.width: 1.5
        border.color: Estilo.pagina  // sets the badge off the bell
        Text {
            id: digitos
            objectName: "sinoNumero"
            anchors.centerIn: parent
            text: estado.contagem
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraMicro
            font.weight: Font.Bold
        }
    }

    AreaBotao {
        id: rato
        text: estado.contagem > 0 ? "Novidades: " + estado.contagem : "Novidades"
        raio: sino.width / 2
        anchors.fill: parent
        onClicked: estado.open()
    }

    FolhaNovidades {
        estado: estado
    }
}
