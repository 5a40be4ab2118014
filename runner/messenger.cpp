/*
 * Carries each encoded call from the app to the handler registered under its channel name and
 * brings the answer back as a queued event. A call enters through the C function sendFromApp,
 * which copies its raw pointers; send wraps the reply and moves to the messenger's thread if
 * needed, and dispatch looks up the handler. The handler table has no lock, so setHandler must be
 * called on that thread too.
 */
#include "messenger.h"

#include <QCoreApplication>
#include <QThread>

namespace velora::runner {

Messenger::Messenger(QObject* parent) : QObject(parent) {}

Messenger::~Messenger() {
    // Replies are posted to the application object, so its queue is the one flushed; the app's
    // reply callbacks must still be callable here.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void Messenger::setHandler(const QString& channel, Handler handler) {
    if (handler) handlers_.insert(channel, handler);
    else handlers_.remove(channel);
}

void Messenger::send(const QString& channel, const QByteArray& call, ReplyHandle::Sink onReply) {
    // Whoever answers, and on whatever thread, the caller hears back on ours,
    // one event-loop turn later at the earliest.
    QObject* home = QCoreApplication::instance() ? static_cast<QObject*>(QCoreApplication::instance())
                                                 : static_cast<QObject*>(this);
    // The bytes are captured by value because the handler's buffer may be gone when the queued
    // call runs.
    ReplyHandle reply([home, onReply = std::move(onReply)](const QByteArray& bytes) {
        if (!onReply) return;
        QMetaObject::invokeMethod(
            home, [onReply, bytes] { onReply(bytes); }, Qt::QueuedConnection);
    });

    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, channel, call, reply] { dispatch(channel, call, reply); }, Qt::QueuedConnection);
        return;
    }
    dispatch(channel, call, reply);
}

void Messenger::dispatch(const QString& channel, const QByteArray& call, ReplyHandle reply) {
    const auto it = handlers_.constFind(channel);
    if (it == handlers_.cend()) {
        reply.send({});
        return;
    }
    // Copy: a handler may replace itself while it runs.
    const Handler handler = *it;
    handler(call, reply);
}

// The struct holds a bare pointer to this messenger, which must outlive the app's use of it.
VeloraHost Messenger::host(void* window) {
    VeloraHost h{};
    h.abiVersion = VELORA_HOST_ABI_VERSION;
    h.window = window;
    h.send = &Messenger::sendFromApp;
    h.hostCtx = this;
    return h;
}

void Messenger::sendFromApp(void* hostCtx, const char* channel, const unsigned char* data, size_t len,
                            VeloraReplyFn reply, void* replyCtx) {
    ReplyHandle::Sink sink;
    if (reply) {
        sink = [reply, replyCtx](const QByteArray& bytes) {
            reply(replyCtx, reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()));
        };
    }
    const QString name = channel ? QString::fromUtf8(channel) : QString();
    // A deep copy: the call may wait for another thread after the app has released its buffer.
    const QByteArray call =
        (data && len > 0) ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)) : QByteArray();
    auto* self = static_cast<Messenger*>(hostCtx);
    if (!self) {  // a host description this runner never hands out; still answer once
        if (sink) sink({});
        return;
    }
    self->send(name, call, std::move(sink));
}

}  // namespace velora::runner
