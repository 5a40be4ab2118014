#pragma once
// The runner's end of the app's messenger: the app sends encoded calls on a
// named channel and gets exactly one reply per call.
//
// Replies are always delivered on the messenger's (user-interface) thread and
// never from inside send(): a reply comes on a later turn of the event loop,
// so an app caller may register whatever it waits on after send() returns.
// A channel without a handler answers with no bytes ("not implemented").
#include "channel/host_abi.h"
#include "runner/reply_handle.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace velora::runner {

class Messenger : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QByteArray& call, ReplyHandle reply)>;

    explicit Messenger(QObject* parent = nullptr);
    // Delivers the replies still queued for the app: at exit the event loop
    // has stopped, and a call answered as its channel goes (the media
    // channel's standing call) would otherwise never reach the app, which
    // keeps that call's state until it is answered.
    ~Messenger() override;

    // An empty handler removes the channel.
    void setHandler(const QString& channel, Handler handler);

    void send(const QString& channel, const QByteArray& call, ReplyHandle::Sink onReply);

    // The host description handed to the app library: send() goes to this messenger.
    [[nodiscard]] VeloraHost host(void* window);

    // VeloraSendFn; hostCtx is the Messenger.
    static void sendFromApp(void* hostCtx, const char* channel, const unsigned char* data, size_t len,
                            VeloraReplyFn reply, void* replyCtx);

private:
    void dispatch(const QString& channel, const QByteArray& call, ReplyHandle reply);

    QHash<QString, Handler> handlers_;
};

}  // namespace velora::runner
