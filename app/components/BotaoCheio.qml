// A filled button in the accent colour, labelled in the on-accent colour. While
// `ocupado` it is disabled and shows a small spinning ring instead of its label,
// or, when it has an icon (`icone`) before its label, instead of the icon.
import QtQuick
import QtQuick.Controls
import Velora.Brand

Button {
    id: botao
    property string texto
    property bool ocupado: false
    property string icone
    enabled: !ocupado
    implicitHeight: 46
    implicitWidth: Math.max(160, medida.width + 48 + (icone !== "" ? Estilo.iconeMedio + Estilo.espacoPequeno : 0))
    Accessible.name: texto
    hoverEnabled: true

    // Measured outside the content item: ids inside a deferred property would
    // make its assignment immediate.
    TextMetrics {
        id: medida
        text: botao.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraBotao
        font.weight: Font.Bold
    }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: Estilo.espacoPequeno
            visible: !botao.ocupado || botao.icone !== ""
            Item {
                visible: botao.icone !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: Estilo.iconeMedio
                height: Estilo.iconeMedio
                Text {
                    anchors.centerIn: parent
                    visible: !botao.ocupado
                    text: botao.icone
                    color: Estilo.sobreAcento
                    font.family: Estilo.fonteIcones
                    font.pixelSize: Estilo.iconeMedio
                }
                Carregando {
                    objectName: "anelBotaoIcone"
                    anchors.centerIn: parent
                    visible: botao.ocupado
                    tamanho: 16
                    espessura: 2
                    cor: Estilo.sobreAcento
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: botao.texto
                color: Estilo.sobreAcento
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraBotao
                font.weight: Font.Bold
            }
        }
        Carregando {
            objectName: "anelBotao"
            anchors.centerIn: parent
            visible: botao.ocupado && botao.icone === ""
            tamanho: 20
            espessura: 2.5
            cor: Estilo.sobreAcento
        }
    }
    background: Rectangle {
        radius: Estilo.raio
        color: Estilo.accent
        opacity: botao.ocupado ? 0.75 : (botao.hovered ? 0.92 : 1)
        AnelFoco {
            mostrar: botao.visualFocus
            raio: Estilo.raio
        }
    }
    Keys.onReturnPressed: botao.clicked()
    Keys.onEnterPressed: botao.clicked()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
