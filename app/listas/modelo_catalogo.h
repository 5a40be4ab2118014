#pragma once
// The one list model of catalogue lists (channels, films, series, stations,
// search results, favourites). A loaded listing is moved in whole, never row
// by row: 150 000 films are one reset, not 150 000 insertions. The roles are
// named once here; a favourite that changes reaches its own row through the
// observable favourites, without rebuilding the list.
#include "gateway/xt_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QQmlEngine>

namespace velora {

class ModeloCatalogo : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens' states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Papel {
        PapelId = Qt::UserRole + 1,
        PapelKind,
        PapelNome,
        PapelIcone,  // "" when the item has none
        PapelUrl,
        PapelAdicionado,
        PapelArquivo,
        PapelFavorito,
    };
    Q_ENUM(Papel)

    explicit ModeloCatalogo(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Replaces the whole list in one reset.
    void substituir(QList<XtItem> itens);
    [[nodiscard]] const QList<XtItem>& itens() const { return m_itens; }
    [[nodiscard]] int count() const { return int(m_itens.size()); }
    // The row of an id, or -1 (an index is built on first use and kept until
    // the next replacement).
    [[nodiscard]] Q_INVOKABLE int indiceDe(const QString& id) const;
    [[nodiscard]] const XtItem* item(int linha) const;

signals:
    void countChanged();

private:
    void favoritoMudou(const QString& kind, const QString& id);

    QList<XtItem> m_itens;
    mutable QHash<QString, int> m_indice;
};

}  // namespace velora
