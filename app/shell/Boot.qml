// The boot screen: connecting, or the error with a retry button.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Components
import Velora.Shell

Item {
    id: pagina
    objectName: "boot"

    BootState { id: estado }
    Component.onCompleted: estado.go()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Estilo.espacoEnorme
        visible: estado.aLigar

        BrandTitulo { Layout.alignment: Qt.AlignHCenter }
        Carregando {
            Layout.alignment: Qt.AlignHCenter
            tamanho: Estilo.marcaArranque
            espessura: 4
        }
        Text {
            objectName: "bootEstado"
            Layout.alignment: Qt.AlignHCenter
            text: "A ligar ao painel…"
            color: Estilo.textoTranslucido
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraBotao
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, pagina.width - 80)
        spacing: Estilo.espacoGrande
        visible: !estado.aLigar

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "cloud_off"
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.letraMarca
            color: Estilo.textoTranslucido
        }
        Text {
            objectName: "bootErro"
            Layout.fillWidth: true
            text: estado.erro
            color: Estilo.erro
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraBotao
        }
        BotaoCheio {
            objectName: "tentarDeNovo"
            Layout.alignment: Qt.AlignHCenter
            texto: "Tentar de novo"
            onClicked: estado.go()
        }
    }
}
