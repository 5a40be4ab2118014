// The boot screen: connecting, or the error with a retry button.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velora.Brand
import Velora.Componentes
import Velora.Shell

Item {
    id: pagina
    objectName: "boot"

    BootState { id: estado }
    Component.onCompleted: estado.go()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 24
        visible: estado.aLigar

        BrandTitulo { Layout.alignment: Qt.AlignHCenter }
        BusyIndicator {
            id: anel
            Layout.alignment: Qt.AlignHCenter
            running: estado.aLigar
            implicitWidth: 44
            implicitHeight: 44
            contentItem: AnelProgresso { cor: Tema.accent; espessura: 4 }
        }
        Text {
            objectName: "bootEstado"
            Layout.alignment: Qt.AlignHCenter
            text: "A ligar ao painel…"
            color: "#99ffffff"
            font.family: Tema.fonteTexto
            font.pixelSize: 15
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, pagina.width - 80)
        spacing: 18
        visible: !estado.aLigar

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "cloud_off"
            font.family: Tema.fonteIcones
            font.pixelSize: 56
            color: "#99ffffff"
        }
        Text {
            objectName: "bootErro"
            Layout.fillWidth: true
            text: estado.erro
            color: "#ff6b6b"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Tema.fonteTexto
            font.pixelSize: 15
        }
        BotaoCheio {
            objectName: "tentarDeNovo"
            Layout.alignment: Qt.AlignHCenter
            texto: "Tentar de novo"
            onClicked: estado.go()
        }
    }
}
