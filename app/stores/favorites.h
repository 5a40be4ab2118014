#pragma once
// The viewer's favourite channels, films and series, in the order they were
// added, kept in "favs.json" of the support folder and written through on
// every change. One store per process: the state is class-level and private;
// the single instance exists to notify (C++ and QML follow `alterado`).
#include "models/xt_item.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>
#include <QCoroTask>

namespace velora {

class Favorites : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Raised on every change, so a binding that asks `favorito` re-reads it.
    Q_PROPERTY(int versao READ versao NOTIFY mudou)

public:
    // One favourite: text keys to text values, "kind", "id", "name", "icon",
    // "url" in that order (plus whatever else an older file held, after them).
    using Entrada = QList<QPair<QString, QString>>;

    // The store file is never read past this size: anything larger is not
    // ours and counts as no file (a list of favourites is a few kilobytes).
    static constexpr qint64 kMaximoFicheiro = 8 << 20;

    static Favorites* instancia();
    static Favorites* create(QQmlEngine*, QJSEngine*);

    // Fills the list from "favs.json" the first time; later calls do nothing.
    static QCoro::Task<> load();
    [[nodiscard]] static bool isFav(const QString& kind, const QString& id);
    // Removes the item's entry when it is a favourite, appends one otherwise; then saves.
    static QCoro::Task<> toggle(XtItem item);
    // The favourites of a kind as items (added 0, tvArchive false: not stored).
    [[nodiscard]] static QList<XtItem> byKind(const QString& kind);
    // Writes the whole list; failures are ignored.
    static void save();
    // The file's bytes as read (objects that are not, and a body that is not a
    // list, are skipped) and as written: reading what was written gives the list back.
    [[nodiscard]] static QList<Entrada> ler(const QByteArray& bytes);
    [[nodiscard]] static QByteArray codificar(const QList<Entrada>& itens);
    [[nodiscard]] static QString ficheiro();
    [[nodiscard]] static const QList<Entrada>& items() { return s_items; }
    [[nodiscard]] static bool carregado() { return s_carregado; }

    [[nodiscard]] int versao() const { return m_versao; }
    Q_INVOKABLE bool favorito(const QString& kind, const QString& id) const { return isFav(kind, id); }
    // toggle for QML, given the item as XtItem::paraQml makes it; the change
    // is announced through `alterado` when saved.
    Q_INVOKABLE void toggle(const QVariantMap& item);

signals:
    // One item became or stopped being a favourite.
    void alterado(const QString& kind, const QString& id);
    void mudou();

private:
    Favorites() = default;
    static void avisar(const QString& kind, const QString& id);
    static void reiniciar();
    friend struct FavoritesReinicio;

    static inline QList<Entrada> s_items;
    static inline bool s_carregado = false;
    int m_versao = 0;
};

}  // namespace velora
