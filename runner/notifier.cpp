#include "notifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QUuid>
#include <QVariantMap>

namespace velora::runner {

DBusNotifier::DBusNotifier(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service)) {}

void DBusNotifier::post(const QString& title, const QString& body) {
    if (!bus_.isConnected()) return;

    QVariantMap hints;
    hints.insert(QString::fromLatin1(kSoundHint), QString::fromLatin1(kDefaultSound));
    hints.insert(QString::fromLatin1(kIdHint), QUuid::createUuid().toString(QUuid::WithoutBraces));

    auto msg = QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath),
                                              QString::fromLatin1(kInterface),
                                              QStringLiteral("Notify"));
    msg << QCoreApplication::applicationName()  // app_name
        << uint(0)                              // replaces_id: 0 = a new notification
        << QString()                            // app_icon
        << title << body
        << QStringList()                        // actions
        << hints
        << qint32(-1);                          // expire_timeout: the server's default
    // Nobody waits for the answer: the server's id is never used, and a missing
    // server only produces an error reply that nobody reads.
    bus_.send(msg);
}

}  // namespace velora::runner
