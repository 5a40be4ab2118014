// The boot screen: connecting, or the error with a retry button.
import QtQuick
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
        spacing: Tema.espacoEnorme
        visible: estado.aLigar

        BrandTitulo { Layout.alignment: Qt.AlignHCenter }
        Carregando {
            Layout.alignment: Qt.AlignHCenter
            tamanho: 44
            espessura: 4
        }
        Text {
            objectName: "bootEstado"
            Layout.alignment: Qt.AlignHCenter
            text: "A ligar ao painel…"
            color: Tema.textoTranslucido
            font.family: Tema.fonteTexto
            font.pixelSize: Tema.letraBotao
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, pagina.width - 80)
        spacing: Tema.espacoGrande
        visible: !estado.aLigar

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "cloud_off"
            font.family: Tema.fonteIcones
            font.pixelSize: Tema.letraMarca
            color: Tema.textoTranslucido
        }
        Text {
            objectName: "bootErro"
            Layout.fillWidth: true
            text: estado.erro
            color: Tema.erro
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Tema.fonteTexto
            font.pixelSize: Tema.letraBotao
        }
        BotaoCheio {
            objectName: "tentarDeNovo"
            Layout.alignment: Qt.AlignHCenter
            texto: "Tentar de novo"
            onClicked: estado.go()
        }
    }
}
