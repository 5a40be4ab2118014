// The guide section: every live channel on the left, the selected channel's
// day guide on the right; past programmes of archived channels replay.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Home

Item {
    id: secao
    objectName: "secao:Guia"
    property alias estado: estado

    GuideSectionState { id: estado }

    Text {
        id: titulo
        anchors { left: parent.left; top: parent.top; margins: 24 }
        text: "Guia"
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraDestaque
        font.weight: Font.Bold
    }

    Carregando {
        objectName: "aCarregarGuia"
        anchors { horizontalCenter: parent.horizontalCenter; top: titulo.bottom; topMargin: 48 }
        visible: estado.aCarregar
    }

    Rectangle {
        id: painel
        visible: !estado.aCarregar
        anchors { left: parent.left; top: titulo.bottom; bottom: parent.bottom; margins: 24 }
        width: 320
        radius: Estilo.raioGrande
        color: Estilo.vidroFundo

        ListView {
            id: canais
            objectName: "listaGuia"
            anchors { fill: parent; margins: 8 }
            clip: true
            reuseItems: true
            model: estado.canais
            // Tab comes into the list, the arrows move, Enter shows that guide.
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: "Canais"
            Keys.onReturnPressed: if (currentIndex >= 0) estado.selecionar(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) estado.selecionar(currentIndex)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Rectangle {
                id: entrada
                required property int index
                required property string itemId
                required property string nome
                required property string icone
                readonly property bool escolhida: itemId === estado.escolhidoId
                objectName: "guiaCanal:" + itemId
                Accessible.role: Accessible.ListItem
                Accessible.name: nome
                width: ListView.view.width
                height: 50
                radius: 10
                color: escolhida ? Estilo.acentoFundoLinha : "transparent"
                ChLogo {
                    id: logo
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    icone: entrada.icone
                    largura: 46
                    altura: 32
                }
                TextoExterno {
                    anchors { left: logo.right; leftMargin: 10; right: parent.right; rightMargin: 8
                              verticalCenter: parent.verticalCenter }
                    text: entrada.nome
                    color: entrada.escolhida ? Estilo.accent : Estilo.texto
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Estilo.fonteTexto
                    font.pixelSize: Estilo.letraCorpo
                    font.weight: entrada.escolhida ? Font.ExtraBold : Font.Normal
                }
                AreaBotao {
                    text: entrada.nome
                    focusPolicy: Qt.NoFocus  // the list takes the focus
                    onClicked: estado.selecionar(entrada.index)
                }
                AnelFoco {
                    mostrar: entrada.ListView.isCurrentItem && canais.activeFocus
                    raio: entrada.radius
                }
            }
        }
    }

    Item {
        visible: !estado.aCarregar
        anchors { left: painel.right; right: parent.right; top: titulo.bottom; bottom: parent.bottom; margins: 24 }

        Carregando {
            anchors.centerIn: parent
            visible: estado.aCarregarGuia
        }
        Text {
            anchors.centerIn: parent
            visible: !estado.aCarregarGuia && estado.guia.count === 0
            text: "Sem guia para este canal"
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        ListView {
            id: dia
            objectName: "guiaDoDia"
            anchors.fill: parent
            visible: !estado.aCarregarGuia
            clip: true
            spacing: 8
            model: estado.guia
            // Tab comes into the day, the arrows move, Enter replays a
            // programme that offers it.
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: "Guia do dia"
            Keys.onReturnPressed: if (currentIndex >= 0) estado.rever(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) estado.rever(currentIndex)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // A new guide opens at the programme on now; the minute tick
            // changes rows in place and leaves the scroll alone.
            onCountChanged: dia.positionViewAtIndex(Math.max(0, estado.guia.linhaAgora()), ListView.Beginning)
            delegate: EpgRow {
                required entrada
                required podeRever
                required property int index
                width: ListView.view.width
                focado: ListView.isCurrentItem && dia.activeFocus
                onAoRever: estado.rever(index)
            }
        }
    }
}
