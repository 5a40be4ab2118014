#pragma once
// Desktop services played by the test itself on the private session bus. Each
// serves from a connection of its own, so the runner code under test talks to
// it through the bus daemon exactly as it would to the real service.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace velora::runner::test {

// Owns one well-known name with one object on a connection of its own.
class BusService {
public:
    BusService(const QString& service, const QString& path, QObject* object);
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    [[nodiscard]] bool registered() const { return registered_; }

private:
    QString connectionName_, service_, path_;
    bool registered_ = false;
};

// org.freedesktop.portal.Settings with an "accent-color" of its choosing.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    enum class Answer { Colour, NotFound, Text };
    Answer answer = Answer::Colour;
    bool knowsReadOne = true;  // portals before version 2 only have Read
    double red = 0, green = 0, blue = 0;
    QStringList calls;

public slots:
    QDBusVariant ReadOne(const QString& ns, const QString& key);
    QDBusVariant Read(const QString& ns, const QString& key);

private:
    [[nodiscard]] QVariant setting(const QString& ns, const QString& key);
};

// Records every notification; what it says of its capabilities is the test's
// choice.
class FakeNotificationServer final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Note {
        QString app;
        uint replacesId = 0;
        QString summary, body;
        QVariantMap hints;
        int timeout = 0;
    };
    enum class Capabilities {
        Listed,  // answers `capabilities`
        Error,   // answers with an error
        Silent,  // never answers
    };
    Capabilities answer = Capabilities::Error;
    QStringList capabilities;
    int capabilityQuestions = 0;
    QList<Note> notes;

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout);
};

class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;

public slots:
    uint Inhibit(const QString& app, const QString& reason);
    void UnInhibit(uint cookie);
};

}  // namespace velora::runner::test
