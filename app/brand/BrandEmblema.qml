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

    // A plain child, not a Loader's: its effect is a component bound to this
    // file and can only be made for an item of this file's own context.
    Item {
        id: inicial
        anchors.fill: parent
        visible: !emblema.comLogo
        layer.enabled: visible
        layer.effect: DropShadow {
            verticalOffset: 6
            radius: Estilo.raioGrande
            samples: 37
            transparentBorder: true
            color: Estilo.acentoBrilho
        }
        // Diagonal gradient, top left to bottom right, clipped to the rounded square.
        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            source: Rectangle { width: emblema.tamanho; height: emblema.tamanho; radius: emblema.raio }
            gradient: Gradient {
                GradientStop { position: 0; color: Estilo.accent }
                GradientStop { position: 1; color: Estilo.accentDeep }
            }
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
        layer.enabled: visible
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
