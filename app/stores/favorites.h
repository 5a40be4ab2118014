#pragma once
// The viewer's favourite channels, films and series, in the order they were
// added, kept in "favs.json" of the support folder and written through on
// every change. Static only: one store per process.
#include "gateway/xt_item.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QCoroTask>

namespace velora {

class Favorites {
public:
    Favorites() = delete;

    // One favourite: text keys to text values, "kind", "id", "name", "icon",
    // "url" in that order (plus whatever else an older file held, after them).
    using Entrada = QList<QPair<QString, QString>>;

    // Fills the list from "favs.json" the first time; later calls do nothing.
    static QCoro::Task<> load();
    [[nodiscard]] static bool isFav(const QString& kind, const QString& id);
    // Removes the item's entry when it is a favourite, appends one otherwise; then saves.
    static QCoro::Task<> toggle(XtItem item);
    // The favourites of a kind as items (added 0, tvArchive false: not stored).
    [[nodiscard]] static QList<XtItem> byKind(const QString& kind);
    // Writes the whole list; failures are ignored.
    static void save();
    [[nodiscard]] static QString ficheiro();

    static inline QList<Entrada> items;
    static inline bool carregado = false;

    // Forgets the list and the loaded mark (tests).
    static void reiniciarParaTestes();
};

}  // namespace velora
