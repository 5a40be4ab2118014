#pragma once
// System notifications. Posting is fire-and-forget: when the desktop has no
// notification server, or it refuses, nothing is shown and nothing is reported.
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

namespace velora::runner {

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void post(const QString& title, const QString& body) = 0;
};

// org.freedesktop.Notifications over D-Bus. Linux has no permission prompt:
// a server that is present counts as permission granted.
//
// Titles and bodies are plain text. A server that lists "body-markup" among
// its capabilities reads the body as markup, where a film called "Tom & Jerry"
// would fail to parse; for such a server the body is escaped (the summary is
// plain text for every server and goes as it is). The capabilities are asked
// on the first post, without blocking: posts made meanwhile wait, in order,
// for the answer. An answer is kept for the life of the notifier; no answer
// (no server yet, an error, the time-out) sends the waiting posts as they are
// and asks again on the next post.
class DBusNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    static constexpr const char* kBodyMarkup = "body-markup";
    // The hint naming the sound the server plays with the notification.
    static constexpr const char* kSoundHint = "sound-name";
    static constexpr const char* kDefaultSound = "message-new-instant";
    // Every post is a new notification (replaces_id 0) and carries a fresh
    // identifier of its own in this hint.
    static constexpr const char* kIdHint = "x-velora-id";

    // capabilitiesTimeoutMs bounds how long posts may wait for a server that
    // does not answer.
    explicit DBusNotifier(QDBusConnection bus, QString service = QString::fromLatin1(kService),
                          int capabilitiesTimeoutMs = 2000, QObject* parent = nullptr);

    void post(const QString& title, const QString& body) override;

private:
    void askCapabilities();
    void send(const QString& title, const QString& body);

    QDBusConnection bus_;
    QString service_;
    int timeoutMs_;
    std::optional<bool> bodyMarkup_;  // none until the server has answered
    bool asking_ = false;
    QList<QPair<QString, QString>> waiting_;
};

}  // namespace velora::runner
