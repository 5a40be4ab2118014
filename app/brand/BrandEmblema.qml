// The brand emblem: the stored logo, or the initial letter on an accent
// gradient with a soft accent shadow (also while the logo loads, and when it
// cannot be decoded). The logo goes through the image cache like every image,
// so a replaced file shows at once (Brand forgets its decoded image).
pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Velora.Brand
import Velora.Images

Item {
    id: emblema
    property real tamanho: 40
    property real raio: 12
    objectName: "brandEmblema"
    width: tamanho
    height: tamanho

    readonly property bool comLogo: imagem.pronta

    Item {
        id: inicial
        anchors.fill: parent
        visible: !emblema.comLogo
        // Diagonal gradient, top left to bottom right, in the rounded square,
        // over its soft accent shadow (painted: it shows under every renderer).
        DegradeArredondado {
            id: fundoInicial
            anchors.fill: parent
            anchors.margins: -fundoInicial.margem
            inicio: Estilo.accent
            fim: Estilo.accentDeep
            raio: emblema.raio
            corSombra: Estilo.acentoBrilho
            raioSombra: Estilo.raioGrande
            sombraY: 6
        }
        Text {
            objectName: "emblemaInicial"
            anchors.centerIn: parent
            text: Tema.marcaInicial
            // A letter of the brand's name; this layer sits below TextoExterno.
            textFormat: Text.PlainText
            color: Estilo.sobreAcento
            font.family: Estilo.fonteTexto
            font.weight: Font.ExtraBold
            // In proportion, so the initial fills the emblem alike at every size.
            font.pixelSize: emblema.tamanho * 0.45
        }
    }

    // The mask sits on an item of this file: an effect (a component bound to
    // this file) can only be made for an item of this file's own context.
    Item {
        anchors.fill: parent
        visible: emblema.comLogo
        // Qt Quick's software renderer draws no effect: there the logo keeps
        // its square corners rather than vanish.
        layer.enabled: visible && GraphicsInfo.api !== GraphicsInfo.Software
        // The effect's type comes from a module without type information, so the
        // linter cannot see the ids around it.
        // qmllint disable
        layer.effect: OpacityMask { maskSource: mascara }
        // qmllint enable
        ImagemRede {
            id: imagem
            objectName: "emblemaLogo"
            anchors.fill: parent
            endereco: Tema.marcaLogo
            larguraDescodificada: Math.ceil(emblema.tamanho * 2)
            fillMode: Image.PreserveAspectCrop
        }
    }
    Rectangle {
        id: mascara
        visible: false
        width: emblema.tamanho
        height: emblema.tamanho
        radius: emblema.raio
    }
}
