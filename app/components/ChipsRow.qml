// A horizontal row of chips that scrolls: dragged, moved sideways at once by
// a wheel or trackpad (either direction), or by 280 points with the arrows
// that show at an end with more chips beyond it.
pragma ComponentBehavior: Bound
import QtQuick
import Velora.Brand
import Velora.Components

Item {
    id: fila
    // The chips: [{rotulo, ativo}] in order; a click reports the index.
    property var chips: []
    property real margem: 22
    signal tocado(int indice)

    implicitHeight: 34
    clip: true

    ChipsRowState { id: estado }

    // The scroll offset runs from 0 (the first chip `margem` from the left
    // edge) to `maximo` (the last one `margem` from the right edge).
    readonly property real inicio: lista.originX - lista.leftMargin
    readonly property real maximo: Math.max(0, lista.contentWidth + lista.leftMargin + lista.rightMargin - lista.width)
    function upd() { estado.upd(lista.contentX - fila.inicio, fila.maximo) }
    function por(distancia) {
        // Nothing to move before the row is laid out.
        if (lista.width <= 0) return
        animacao.stop()
        animacao.to = fila.inicio + estado.alvo(lista.contentX - fila.inicio, distancia, fila.maximo)
        animacao.start()
    }

    ListView {
        id: lista
        objectName: "chipsLista"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: fila.margem
        rightMargin: fila.margem
        boundsBehavior: Flickable.StopAtBounds
        model: fila.chips
        delegate: Chip {
            required property var modelData
            required property int index
            rotulo: modelData.rotulo
            ativo: modelData.ativo
            onAoTocar: fila.tocado(index)
            onFocadoChanged: if (focado) lista.positionViewAtIndex(index, ListView.Contain)
        }
        onContentXChanged: fila.upd()
        onContentWidthChanged: fila.upd()
        onWidthChanged: fila.upd()
        Component.onCompleted: {
            lista.contentX = fila.inicio
            fila.upd()
        }

        NumberAnimation {
            id: animacao
            target: lista
            property: "contentX"
            duration: estado.duracao
            easing.type: Easing.OutCubic
        }

        WheelHandler {
            objectName: "chipsRoda"
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (evento) => {
                animacao.stop()
                const d = estado.deltaRoda(evento.pixelDelta.x, evento.pixelDelta.y,
                                                  evento.angleDelta.x, evento.angleDelta.y)
                lista.contentX = fila.inicio + estado.alvo(lista.contentX - fila.inicio, d, fila.maximo)
            }
        }
    }

    // An arrow over one end: a fade towards the edge and a chevron.
    component Seta: Item {
        id: seta
        property bool esquerda
        signal tocada()
        width: 30
        anchors { top: parent.top; bottom: parent.bottom }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: seta.esquerda ? Estilo.sombraSetas : "transparent" }
                GradientStop { position: 1; color: seta.esquerda ? "transparent" : Estilo.sombraSetas }
            }
        }
        Text {
            anchors.centerIn: parent
            text: seta.esquerda ? "chevron_left" : "chevron_right"
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.icone
            color: Estilo.texto
        }
        AreaBotao {
            text: seta.esquerda ? "Categorias anteriores" : "Mais categorias"
            onClicked: seta.tocada()
        }
    }

    Seta {
        objectName: "setaEsquerda"
        esquerda: true
        anchors.left: parent.left
        visible: estado.temEsquerda
        onTocada: fila.por(-estado.passo)
    }
    Seta {
        objectName: "setaDireita"
        esquerda: false
        anchors.right: parent.right
        visible: estado.temDireita
        onTocada: fila.por(estado.passo)
    }
}
