// The favourite toggle of an item: a gold filled star "Nos favoritos" or an
// outlined white one "Favorito".
import QtQuick
import Velora.Brand
import Velora.Components
import Velora.Stores

Btn {
    id: botao
    // The item as the states hand it over (kind, id, name, icon, url).
    property var item: ({})
    readonly property bool favorito: Favorites.versao >= 0 && Favorites.favorito(botao.item.kind ?? "", botao.item.id ?? "")
    objectName: "favButton"
    icone: favorito ? "star" : "star_border"
    rotulo: favorito ? "Nos favoritos" : "Favorito"
    corIcone: favorito ? Estilo.favorito : Estilo.texto
    onAoTocar: Favorites.toggle(botao.item)
}
