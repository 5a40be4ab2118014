#pragma once
// Which films and series are new to the viewer, and which of those have not
// been announced yet. Two moments are kept in "notif.json" of the support
// folder: when the viewer last looked at the news (lastSeen) and the added date
// up to which items were announced (lastAnnounced). Class-level private
// state; the single instance notifies (the bell follows `count`).
#include "models/xt_item.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QCoroTask>
#include <optional>

namespace velora {

class ContentNotifications : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ contagem NOTIFY changed)

public:
    static ContentNotifications* instancia();
    static ContentNotifications* create(QQmlEngine*, QJSEngine*);

    static constexpr int kMaximo = 60;  // new items kept, newest first
    static constexpr qint64 kSemanaS = 7 * 24 * 3600;
    // How far ahead of this device's clock the service's dates (and marks taken
    // from them) may run before they are taken for wrong.
    static constexpr qint64 kFolgaS = 24 * 3600;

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
    // "Chegou 1 novidade" / "Chegaram n novidades": the title of the prompt and
    // of the system notification alike.
    [[nodiscard]] static QString titulo(int n);
    // Raises the system notification for n new items.
    static QCoro::Task<> toastMac(int n, QString corpo);

    static void save();
    [[nodiscard]] static QString file();
    // "notif.json" as read (each mark none unless it is a whole number) and as written.
    struct Marcas {
        std::optional<qint64> lastSeen;
        std::optional<qint64> lastAnnounced;
        friend bool operator==(const Marcas&, const Marcas&) = default;
    };
    [[nodiscard]] static Marcas ler(const QByteArray& bytes);
    [[nodiscard]] static QByteArray codificar(qint64 lastSeen, qint64 lastAnnounced);
    [[nodiscard]] static qint64 now();  // seconds since the epoch, from Relogio

    [[nodiscard]] static qint64 lastSeen() { return s_lastSeen; }
    [[nodiscard]] static qint64 lastAnnounced() { return s_lastAnnounced; }
    // A refresh has completed at least once.
    [[nodiscard]] static bool carregado() { return s_carregado; }

    [[nodiscard]] int contagem() const { return count(); }

signals:
    // The new items changed (a refresh, or the viewer looked at them).
    void changed();

private:
    ContentNotifications() = default;
    static void definirFresh(QList<XtItem> itens);
    friend struct ContentNotificationsReinicio;

    static inline qint64 s_lastSeen = 0;
    static inline qint64 s_lastAnnounced = 0;
    static inline QList<XtItem> s_fresh;
    static inline bool s_carregado = false;
};

}  // namespace velora
