/*
 * Plays the portal, notification and screen saver services on the session bus. BusService exports
 * an object's slots from a connection of its own, and the fakes record the calls they get,
 * answering mostly from fields a test sets beforehand. Once a slot has called sendErrorReply, its
 * return value is not sent.
 */
#include "dbus_fakes.h"

#include <QDBusArgument>
#include <QDBusError>

namespace velora::runner::test {

// The counter keeps connection names unique, since connectToBus returns the existing connection
// for a name already in use. The object is registered before the service name, so no client can
// find the name without it.
BusService::BusService(const QString& service, const QString& path, QObject* object) : service_(service), path_(path) {
    static int n = 0;
    connectionName_ = QStringLiteral("velora-test-service-%1").arg(++n);
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    registered_ = bus.isConnected() && bus.registerObject(path, object, QDBusConnection::ExportAllSlots) &&
                  bus.registerService(service);
}

BusService::~BusService() {
    auto bus = QDBusConnection(connectionName_);
    bus.unregisterService(service_);
    bus.unregisterObject(path_);
    QDBusConnection::disconnectFromBus(connectionName_);
}

QVariant FakePortal::setting(const QString& ns, const QString& key) {
    if (ns != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("accent-color") ||
        answer == Answer::NotFound) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return {};
    }
    if (answer == Answer::Text) return QStringLiteral("blue");
    // A structure of three doubles, in the order red, green, blue.
    QDBusArgument rgb;
    rgb.beginStructure();
    rgb << red << green << blue;
    rgb.endStructure();
    return QVariant::fromValue(rgb);
}

// The call is recorded even when refused, so a test can see ReadOne tried before Read.
QDBusVariant FakePortal::ReadOne(const QString& ns, const QString& key) {
    calls << QStringLiteral("ReadOne");
    if (!knowsReadOne) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    return QDBusVariant(setting(ns, key));
}

QDBusVariant FakePortal::Read(const QString& ns, const QString& key) {
    calls << QStringLiteral("Read");
    // Read answers the value wrapped in one more variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(setting(ns, key))));
}

QStringList FakeNotificationServer::GetCapabilities() {
    ++capabilityQuestions;
    if (answer == Capabilities::Silent) setDelayedReply(true);  // and never reply
    else if (answer == Capabilities::Error)
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method GetCapabilities"));
    // Sent only for Listed.
    return capabilities;
}

uint FakeNotificationServer::Notify(const QString& app, uint replacesId, const QString& /*icon*/,
                                    const QString& summary, const QString& body, const QStringList& /*actions*/,
                                    const QVariantMap& hints, int timeout) {
    notes.append({app, replacesId, summary, body, hints, timeout});
    // Ids count from 1, as the note is already appended; replacesId does not reuse one.
    return uint(notes.size());
}

uint FakeScreenSaver::Inhibit(const QString& app, const QString& reason) {
    calls << QStringLiteral("Inhibit %1 %2").arg(app, reason);
    // A fixed cookie, so the matching release is recorded as "UnInhibit 42".
    return 42;
}

void FakeScreenSaver::UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }

}  // namespace velora::runner::test
