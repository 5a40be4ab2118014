#pragma once
// Which films and series are new to the viewer, and which of those have not
// been announced yet. Two moments are kept in "notif.json" of the support
// folder: when the viewer last looked at the news (lastSeen) and the added date
// up to which items were announced (lastAnnounced). Static only.
#include "gateway/xt_item.h"

#include <QList>
#include <QString>
#include <QCoroTask>
#include <functional>

namespace velora {

class ContentNotifications {
public:
    ContentNotifications() = delete;

    static constexpr int kMaximo = 60;               // new items kept, newest first
    static constexpr qint64 kSemanaS = 7 * 24 * 3600;

    // Loads "notif.json" and fills in the defaults (seven days back), writing
    // the file when a default was taken.
    static QCoro::Task<> init();
    // Rebuilds `fresh` from the complete film and series listings.
    static QCoro::Task<> refresh();
    [[nodiscard]] static int count();
    [[nodiscard]] static QList<XtItem> items();
    // The viewer looked at the news: nothing is new any more.
    static void markSeen();
    // The items of `fresh` not announced yet, newest first.
    [[nodiscard]] static QList<XtItem> porAnunciar();
    // Everything in `fresh` has been announced.
    static void markAnnounced();
    // Raises the system notification for n new items.
    static QCoro::Task<> toastMac(int n, QString corpo);

    static void save();
    [[nodiscard]] static QString file();
    [[nodiscard]] static qint64 now();  // seconds since the epoch, from `relogio` when set

    static inline qint64 lastSeen = 0;
    static inline qint64 lastAnnounced = 0;
    static inline QList<XtItem> fresh;
    static inline bool carregado = false;
    static inline std::function<qint64()> relogio;  // tests fix the clock with this

    static void reiniciarParaTestes();
};

}  // namespace velora
