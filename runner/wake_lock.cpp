/*
 * Keeps at most one screen saver inhibition, tracked by whether it is wanted, whether an Inhibit
 * call is in flight, and the cookie once granted. hold() sends the call and the reply handler
 * settles it against what is wanted by then.
 */
#include "wake_lock.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace velora::runner {

WakeLock::WakeLock(QDBusConnection bus, QString service, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), service_(std::move(service)) {}

WakeLock::~WakeLock() { release(); }

QDBusMessage WakeLock::call(const QString& method) const {
    return QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                          method);
}

void WakeLock::hold(const QString& reason) {
    wanted_ = true;
    // wanted_ is already set here, so a hold() after release() with the call still in flight takes
    // over that call's cookie instead of sending a second Inhibit.
    if (pending_ || cookie_ || !bus_.isConnected()) return;
    pending_ = true;
    auto msg = call(QStringLiteral("Inhibit"));
    msg << QCoreApplication::applicationName() << reason;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        pending_ = false;
        const QDBusPendingReply<uint> reply = *watcher;
        // No cookie is stored and pending_ is clear, so a later hold() asks again.
        if (reply.isError()) return;
        if (!wanted_) {
            unInhibit(reply.value());
            return;
        }
        cookie_ = reply.value();
        emit granted(*cookie_);
    });
}

void WakeLock::release() {
    wanted_ = false;
    if (cookie_) {
        unInhibit(*cookie_);
        cookie_.reset();
    }
}

void WakeLock::unInhibit(uint cookie) {
    if (!bus_.isConnected()) return;
    auto msg = call(QStringLiteral("UnInhibit"));
    msg << cookie;
    bus_.send(msg);
}

}  // namespace velora::runner
