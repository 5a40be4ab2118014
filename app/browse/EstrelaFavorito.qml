// The favourites star of the detail page: a filled gold star "Nos favoritos"
// or a white outline "Adicionar aos favoritos". The store announces the
// change, so the star redraws itself once the toggle is saved.
import QtQuick
import QtQuick.Controls
import Velora.Brand
import Velora.Components
import Velora.Stores

Item {
    id: estrela
    // The item as the states hand it over (kind, id, name, icon, url).
    property var item: ({})
    readonly property bool favorito: Favorites.versao >= 0 && Favorites.favorito(estrela.item.kind ?? "", estrela.item.id ?? "")
    readonly property string dica: favorito ? "Nos favoritos" : "Adicionar aos favoritos"
    objectName: "estrela"
    implicitWidth: 40
    implicitHeight: 40

    Text {
        anchors.centerIn: parent
        text: estrela.favorito ? "star" : "star_border"
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.iconeEnorme
        color: estrela.favorito ? Estilo.favorito : Estilo.texto
    }
    AreaBotao {
        id: rato
        text: estrela.dica
        raio: width / 2
        anchors.fill: parent
        onClicked: Favorites.toggle(estrela.item)
    }
    ToolTip.visible: rato.hovered
    ToolTip.delay: 400
    ToolTip.text: estrela.dica
}
