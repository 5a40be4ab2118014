// An episode card: the thumbnail (the still with a number badge once it has
// loaded, or the number large in the accent colour without one), the title,
// "Episódio N  ·  45 min", the synopsis in two lines at most, and a round
// play icon. A click anywhere plays the episode.
import QtQuick
import Velora.Brand
import Velora.Images
import Velora.Components

Rectangle {
    id: cartao
    // The episode as the detail page hands it over (title, episodeNum, image,
    // plot, linha, url, id).
    property var episodio: ({})
    signal aoTocar()
    readonly property bool emCima: rato.hovered
    readonly property bool temImagem: (cartao.episodio.image ?? "") !== ""
    objectName: "episodio:" + (cartao.episodio.episodeNum ?? "")
    implicitHeight: Math.max(72, textos.implicitHeight) + 20
    radius: 12
    color: cartao.emCima ? Estilo.cartaoEpisodioRealce : Estilo.cartaoEpisodio
    border.width: 1
    border.color: cartao.emCima ? Estilo.acentoContorno : Estilo.contornoMedio
    Behavior on color { ColorAnimation { duration: 130 } }
    Behavior on border.color { ColorAnimation { duration: 130 } }

    Rectangle {
        id: miniatura
        objectName: "miniatura"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 128
        height: 72
        radius: 8
        color: Estilo.imagemFundo
        clip: true

        // Drawn only once it has loaded: nothing over the ground meanwhile, nor on failure.
        ImagemRede {
            anchors.fill: parent
            visible: cartao.temImagem && pronta
            endereco: cartao.temImagem ? cartao.episodio.image : ""
            larguraDescodificada: 256
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            objectName: "selo"
            visible: cartao.temImagem
            anchors { left: parent.left; bottom: parent.bottom; margins: 4 }
            width: selo.implicitWidth + 10
            height: selo.implicitHeight + 4
            radius: 4
            color: Estilo.sombraDuracao
            TextoExterno {
                id: selo
                anchors.centerIn: parent
                text: cartao.episodio.episodeNum ?? ""
                color: Estilo.texto
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraMinima
                font.weight: Font.Bold
            }
        }
        TextoExterno {
            objectName: "numeroGrande"
            visible: !cartao.temImagem
            anchors.centerIn: parent
            text: cartao.episodio.episodeNum ?? ""
            color: Estilo.accent
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraTituloPagina
            font.weight: Font.Black
        }
    }

    Column {
        id: textos
        anchors { left: miniatura.right; leftMargin: 14; right: play.left; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 4
        TextoExterno {
            objectName: "tituloEp"
            width: parent.width
            text: cartao.episodio.title ?? ""
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
            font.weight: Font.Bold
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        TextoExterno {
            objectName: "linhaEp"
            width: parent.width
            text: cartao.episodio.linha ?? ""
            color: Estilo.textoMeta
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraLegenda
            elide: Text.ElideRight
        }
        TextoExterno {
            objectName: "sinopseEp"
            visible: text !== ""
            width: parent.width
            text: cartao.episodio.plot ?? ""
            color: Estilo.textoCinza
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraLegenda
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Text {
        id: play
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        text: "play_circle"
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.iconeCartao
        color: cartao.emCima ? Estilo.accent : Estilo.textoMeta
    }

    AreaBotao {
        id: rato
        text: cartao.episodio.title ?? ""
        raio: cartao.radius
        anchors.fill: parent
        onClicked: cartao.aoTocar()
    }
}
