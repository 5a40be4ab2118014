#include "modelo_catalogo.h"

#include "stores/favorites.h"

namespace velora {

ModeloCatalogo::ModeloCatalogo(QObject* parent) : QAbstractListModel(parent) {
    connect(Favorites::instancia(), &Favorites::alterado, this, &ModeloCatalogo::favoritoMudou);
}

int ModeloCatalogo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_itens.size());
}

QVariant ModeloCatalogo::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_itens.size()) return {};
    const XtItem& it = m_itens[index.row()];
    switch (role) {
    case PapelId: return it.id;
    case PapelKind: return it.kind;
    case Qt::DisplayRole:
    case PapelNome: return it.name;
    case PapelIcone: return it.icon.value_or(QString());
    case PapelUrl: return it.url;
    case PapelAdicionado: return it.added;
    case PapelArquivo: return it.tvArchive;
    case PapelFavorito: return Favorites::isFav(it.kind, it.id);
    default: return {};
    }
}

QHash<int, QByteArray> ModeloCatalogo::roleNames() const {
    return {{PapelId, "itemId"},       {PapelKind, "kind"},           {PapelNome, "nome"},
            {PapelIcone, "icone"},     {PapelUrl, "url"},             {PapelAdicionado, "adicionado"},
            {PapelArquivo, "arquivo"}, {PapelFavorito, "favorito"}};
}

void ModeloCatalogo::substituir(QList<XtItem> itens) {
    const bool contaMuda = itens.size() != m_itens.size();
    beginResetModel();
    m_itens = std::move(itens);
    m_indice.clear();
    endResetModel();
    if (contaMuda) emit countChanged();
}

int ModeloCatalogo::indiceDe(const QString& id) const {
    if (m_indice.isEmpty() && !m_itens.isEmpty()) {
        m_indice.reserve(m_itens.size());
        // The first row of an id wins, as a search from the top would find it.
        for (int i = int(m_itens.size()) - 1; i >= 0; --i) m_indice.insert(m_itens[i].id, i);
    }
    return m_indice.value(id, -1);
}

const XtItem* ModeloCatalogo::item(int linha) const {
    if (linha < 0 || linha >= m_itens.size()) return nullptr;
    return &m_itens[linha];
}

void ModeloCatalogo::favoritoMudou(const QString& kind, const QString& id) {
    const int linha = indiceDe(id);
    if (linha < 0 || m_itens[linha].kind != kind) return;
    const QModelIndex i = index(linha);
    emit dataChanged(i, i, {PapelFavorito});
}

}  // namespace velora
