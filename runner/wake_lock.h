#pragma once
// Keeps the screen awake while something plays, through the desktop's
// org.freedesktop.ScreenSaver Inhibit/UnInhibit. Without a screen saver service
// nothing happens. Holding is idempotent; release() ends the hold, and a hold
// whose cookie arrives after release() is handed back at once.
#include <QDBusConnection>
#include <QObject>
#include <optional>

namespace velora::runner {

class WakeLock final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

    explicit WakeLock(QDBusConnection bus, QString service = QString::fromLatin1(kService), QObject* parent = nullptr);
    ~WakeLock() override;

    void hold(const QString& reason);
    void release();

    [[nodiscard]] bool held() const { return wanted_; }

signals:
    // The screen saver granted the hold (tests and diagnostics).
    void granted(uint cookie);

private:
    QDBusMessage call(const QString& method) const;
    void unInhibit(uint cookie);

    QDBusConnection bus_;
    QString service_;
    bool wanted_ = false;
    bool pending_ = false;
    std::optional<uint> cookie_;
};

}  // namespace velora::runner
