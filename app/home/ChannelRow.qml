// A channel in the live list: logo, name (with the live tag when selected),
// what is on now with its start and progress, and a round play button.
import QtQuick
import Velora.Brand
import Velora.Components
import Velora.Home

Rectangle {
    id: linha
    property string canalId
    property string canalNome
    property string canalIcone
    property bool ativo: false
    property bool emCima: false
    signal aoTocar()
    signal aoVer()
    objectName: "canal:" + canalId
    Accessible.role: Accessible.ListItem
    Accessible.name: canalNome

    ChannelRowState { id: agora; canalId: linha.canalId }

    implicitHeight: 72
    radius: 14
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: linha.ativo ? Estilo.acentoFundoLinha
                               : (linha.emCima ? Estilo.vidroForte : Estilo.vidroTenue)
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        GradientStop {
            position: 1
            color: linha.ativo ? Estilo.acentoVestigio
                               : (linha.emCima ? Estilo.vidro : Estilo.vidroVestigio)
            Behavior on color { ColorAnimation { duration: 140 } }
        }
    }
    border.width: 1
    border.color: linha.ativo ? Estilo.acentoContorno
                              : (linha.emCima ? Estilo.contornoForte : Estilo.contornoTenue)
    Behavior on border.color { ColorAnimation { duration: 140 } }

    AreaBotao {
        text: linha.canalNome
        focusPolicy: Qt.NoFocus  // the list takes the focus; Enter plays the row
        onHoveredChanged: linha.emCima = hovered
        onClicked: linha.aoTocar()
    }

    ChLogo {
        id: logo
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        icone: linha.canalIcone
        largura: 56
        altura: 40
    }

    Column {
        anchors { left: logo.right; leftMargin: 12; right: botao.left; rightMargin: 10
                  verticalCenter: parent.verticalCenter }
        spacing: 3

        Row {
            width: parent.width
            spacing: 8
            TextoExterno {
                id: nome
                width: Math.min(implicitWidth, parent.width - (vivo.visible ? vivo.width + 8 : 0))
                text: linha.canalNome
                color: Estilo.texto
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraCorpo
                font.weight: Font.Bold
            }
            Row {
                id: vivo
                objectName: "aoVivo"
                visible: linha.ativo
                spacing: 5
                anchors.verticalCenter: nome.verticalCenter
                Pulse { anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "AO VIVO"
                    color: Estilo.aoVivo
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraEtiqueta
                    font.weight: Font.Bold
                }
            }
        }

        Row {
            width: parent.width
            spacing: 6
            TextoExterno {
                id: hora
                visible: agora.inicio !== ""
                text: agora.inicio
                color: Estilo.accent
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraPequena
                font.weight: Font.Bold
            }
            TextoExterno {
                objectName: "agora"
                width: parent.width - (hora.visible ? hora.width + 6 : 0)
                text: agora.linha
                color: Estilo.textoApagado
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraPequena
            }
        }

        Rectangle {
            visible: agora.inicio !== ""
            width: parent.width
            height: 3
            radius: 1.5
            color: Estilo.vidroRealce
            Rectangle {
                width: parent.width * agora.progresso
                height: parent.height
                radius: parent.radius
                color: Estilo.accent
            }
        }
    }

    Rectangle {
        id: botao
        objectName: "ver"
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        readonly property bool realce: linha.ativo || linha.emCima
        width: 34
        height: 34
        radius: 17
        color: botao.realce ? Estilo.acentoFundoBotao : Estilo.vidro
        border.width: 1
        border.color: botao.realce ? Estilo.acentoContornoForte : Estilo.contornoMedio
        Behavior on color { ColorAnimation { duration: 140 } }
        Text {
            anchors.centerIn: parent
            text: "play_arrow"
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.iconeMedio
            color: botao.realce ? Estilo.accent : Estilo.textoApagado
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        AreaBotao {
            text: "Ver " + linha.canalNome
            focusPolicy: Qt.NoFocus
            onClicked: linha.aoVer()
        }
    }
}
