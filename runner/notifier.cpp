#include "notifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>
#include <QVariantMap>
#include <utility>

namespace velora::runner {
namespace {

// The body markup is a small XML subset: these three are all that can turn
// text into markup. Quotes only matter inside attributes, and some servers
// show "&quot;" as it is, so they stay.
QString escapedForMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QString service, int capabilitiesTimeoutMs, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), service_(std::move(service)), timeoutMs_(capabilitiesTimeoutMs) {}

void DBusNotifier::post(const QString& title, const QString& body) {
    if (!bus_.isConnected()) return;
    if (bodyMarkup_) {
        send(title, body);
        return;
    }
    waiting_.append({title, body});
    if (!asking_) askCapabilities();
}

void DBusNotifier::askCapabilities() {
    asking_ = true;
    const auto msg = QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath),
                                                    QString::fromLatin1(kInterface), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        asking_ = false;
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isValid()) bodyMarkup_ = reply.value().contains(QLatin1String(kBodyMarkup));
        const auto posts = std::exchange(waiting_, {});
        for (const auto& [title, body] : posts) send(title, body);
    });
}

void DBusNotifier::send(const QString& title, const QString& body) {
    QVariantMap hints;
    hints.insert(QString::fromLatin1(kSoundHint), QString::fromLatin1(kDefaultSound));
    hints.insert(QString::fromLatin1(kIdHint), QUuid::createUuid().toString(QUuid::WithoutBraces));

    auto msg = QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                              QStringLiteral("Notify"));
    msg << QCoreApplication::applicationName()  // app_name
        << uint(0)                              // replaces_id: 0 = a new notification
        << QString()                            // app_icon
        << title                                // summary: plain text for every server
        << (bodyMarkup_.value_or(false) ? escapedForMarkup(body) : body) << QStringList()  // actions
        << hints << qint32(-1);  // expire_timeout: the server's default
    // Nobody waits for the answer: the server's id is never used, and a missing
    // server only produces an error reply that nobody reads.
    bus_.send(msg);
}

}  // namespace velora::runner
