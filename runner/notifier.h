#pragma once
// System notifications. Posting is fire-and-forget: when the desktop has no
// notification server, or it refuses, nothing is shown and nothing is reported.
#include <QDBusConnection>
#include <QString>

namespace velora::runner {

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void post(const QString& title, const QString& body) = 0;
};

// org.freedesktop.Notifications over D-Bus. Linux has no permission prompt:
// a server that is present counts as permission granted.
class DBusNotifier final : public Notifier {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // The hint naming the sound the server plays with the notification.
    static constexpr const char* kSoundHint = "sound-name";
    static constexpr const char* kDefaultSound = "message-new-instant";
    // Every post is a new notification (replaces_id 0) and carries a fresh
    // identifier of its own in this hint.
    static constexpr const char* kIdHint = "x-velora-id";

    explicit DBusNotifier(QDBusConnection bus, QString service = QString::fromLatin1(kService));

    void post(const QString& title, const QString& body) override;

private:
    QDBusConnection bus_;
    QString service_;
};

}  // namespace velora::runner
