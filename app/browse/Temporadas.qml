// The seasons and episodes panel of a series: with more than one season the
// caption "TEMPORADAS" and a row of season chips, then the season's heading
// and one card per episode. Nothing at all without seasons.
pragma ComponentBehavior: Bound
import QtQuick
import Velora.Brand
import Velora.Browse
import Velora.Components

Column {
    id: painel
    property alias temporadas: estado.temporadas
    signal aoVer(var episodio)
    objectName: "temporadas"
    spacing: 14

    TemporadasState { id: estado }

    Text {
        visible: estado.variasTemporadas
        text: "TEMPORADAS"
        color: Estilo.textoMeta
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraMinima
        font.weight: Font.Bold
        font.letterSpacing: 2.5
    }
    ListView {
        objectName: "fichas"
        visible: estado.variasTemporadas
        width: painel.width
        height: 38
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: estado.fichas
        delegate: Ficha {
            required property var modelData
            required property int index
            rotulo: modelData.rotulo
            selecionada: modelData.selecionada
            onAoTocar: estado.escolhida = index
        }
    }
    TextoExterno {
        objectName: "cabecalhoTemporada"
        width: painel.width
        text: estado.cabecalho
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraSubtitulo
        font.weight: Font.Black
        elide: Text.ElideRight
    }
    Column {
        width: painel.width
        spacing: 10
        Repeater {
            model: estado.episodios
            CartaoEp {
                required property var modelData
                width: painel.width
                episodio: modelData
                onAoTocar: painel.aoVer(modelData)
            }
        }
    }
}
