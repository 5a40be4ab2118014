// The side rail: emblem, the six sections and, last, the settings entry.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Home

Rectangle {
    id: rail
    property int atual: 0
    signal escolhido(int indice)
    signal definicoes()
    implicitWidth: 88
    color: Estilo.pagina

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Estilo.linha
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 18
        anchors.bottomMargin: 18
        spacing: Estilo.espacoPequeno

        BrandEmblema {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 14
        }

        Repeater {
            model: Secoes.lista
            delegate: RailItem {
                required property var modelData
                required property int index
                Layout.alignment: Qt.AlignHCenter
                icone: modelData.icone
                rotulo: modelData.rotulo
                selecionado: index === rail.atual
                onAoTocar: rail.escolhido(index)
            }
        }

        Item { Layout.fillHeight: true }

        RailItem {
            Layout.alignment: Qt.AlignHCenter
            icone: "settings"
            rotulo: "Definições"
            selecionado: false  // never shown as selected
            onAoTocar: rail.definicoes()
        }
    }
}
