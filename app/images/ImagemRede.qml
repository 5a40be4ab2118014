// An image from the network or a local file, through the app's image cache,
// decoded at the width it is shown at. Until there is an address, while it
// loads (when the caller wants) and when it fails, the caller's placeholder
// shows instead.
import QtQuick
import Velora.Images

Item {
    id: raiz
    // A network address, a file:// address or an absolute path; may be empty.
    property string endereco: ""
    // The width to decode at, in pixels (keeps the aspect ratio, never
    // enlarges); 0: the natural width.
    property int larguraDescodificada: 0
    property int fillMode: Image.PreserveAspectFit
    property Component placeholder: null
    // The placeholder may also be given as children: they show exactly when
    // a placeholder component would. Files whose components are bound to
    // their context (pragma ComponentBehavior: Bound) must use this form, since
    // a bound component cannot be made by the Loader in here.
    default property alias marcador: caixaMarcador.data
    // Whether the placeholder also shows while the image loads.
    property bool placeholderAoCarregar: true
    readonly property int status: imagem.status
    readonly property bool pronta: imagem.status === Image.Ready
    readonly property bool mostraPlaceholder: raiz.endereco.trim() === "" || imagem.status === Image.Error
                                              || (raiz.placeholderAoCarregar && imagem.status === Image.Loading)

    implicitWidth: imagem.implicitWidth
    implicitHeight: imagem.implicitHeight

    // Loads it again: its decoded images were forgotten (the file changed).
    function recarregar() {
        imagem.source = "";
        imagem.source = Qt.binding(function() { return CacheImagens.fonte(raiz.endereco); });
    }

    Image {
        id: imagem
        objectName: "imagemRedeImagem"
        anchors.fill: parent
        // Decoded once, in our own cache: Qt's cache would hold a second copy.
        cache: false
        asynchronous: true
        fillMode: raiz.fillMode
        sourceSize.width: raiz.larguraDescodificada
        visible: status === Image.Ready
        source: CacheImagens.fonte(raiz.endereco)
    }

    Loader {
        objectName: "imagemRedePlaceholder"
        anchors.fill: parent
        active: raiz.placeholder !== null && raiz.mostraPlaceholder
        sourceComponent: raiz.placeholder
    }

    Item {
        id: caixaMarcador
        objectName: "imagemRedeMarcador"
        anchors.fill: parent
        visible: raiz.placeholder === null && raiz.mostraPlaceholder
    }

    Connections {
        target: CacheImagens
        function onEsquecido(chave) {
            if (raiz.endereco !== "" && chave === CacheImagens.chave(raiz.endereco)) raiz.recarregar();
        }
    }
}
