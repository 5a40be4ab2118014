/*
 * Decodes each call on the platform channel, picks a method by its name, checks the argument and
 * answers through the reply handle. Arguments are checked by type before use, and a bad one gets
 * an error code, or false when opening an address. Most services are optional, and a call whose
 * service is absent is still answered. Answers are given before the method returns, except for the
 * accent colour, which comes through a callback.
 */
#include "platform_channel.h"

#include "channel/codec.h"
#include "channel/host_abi.h"
#include "runner/messenger.h"

namespace velora::runner {
namespace {

using canal::Resposta;

void answer(const ReplyHandle& reply, const Resposta& r) { reply.send(canal::codificarResposta(r)); }

// Compares the stored type because QVariant converts freely: the number 5 would otherwise pass as
// the text "5".
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

bool isNonEmptyText(const QVariant& v) { return isText(v) && !v.toString().isEmpty(); }

}  // namespace

PlatformChannel::PlatformChannel(QWindow* window, Services services, QObject* parent)
    : QObject(parent), window_(window), services_(std::move(services)) {}

void PlatformChannel::install(Messenger& messenger) {
    // The messenger keeps this handler after the channel is destroyed; the guarded pointer then
    // turns null and the call gets an empty reply instead of reaching a dead object.
    QPointer<PlatformChannel> self(this);
    messenger.setHandler(QStringLiteral(VELORA_PLATFORM_CHANNEL), [self](const QByteArray& call, ReplyHandle reply) {
        if (self) self->handle(call, std::move(reply));
        else reply.send({});
    });
}

void PlatformChannel::handle(const QByteArray& bytes, ReplyHandle reply) {
    const auto call = canal::descodificarChamada(bytes);
    if (!call) {
        answer(reply, Resposta::naoImplementado());
        return;
    }
    const QString& m = call->metodo;
    if (m == QLatin1String("setTitle")) setTitle(call->argumento, reply);
    else if (m == QLatin1String("setAppName")) setAppName(call->argumento, reply);
    else if (m == QLatin1String("openExternalUrl")) openExternalUrl(call->argumento, reply);
    else if (m == QLatin1String("terminate")) terminate(reply);
    else if (m == QLatin1String("showNotification")) showNotification(call->argumento, reply);
    else if (m == QLatin1String("systemAccent")) systemAccent(reply);
    else answer(reply, Resposta::naoImplementado());
}

void PlatformChannel::setTitle(const QVariant& arg, const ReplyHandle& reply) {
    if (!isNonEmptyText(arg)) {
        answer(reply, Resposta::erro(QStringLiteral("bad-title")));
        return;
    }
    // The window may already be destroyed, which clears the pointer; the call still succeeds.
    if (window_) window_->setTitle(arg.toString());
    answer(reply, Resposta::sucesso());
}

void PlatformChannel::setAppName(const QVariant& arg, const ReplyHandle& reply) {
    if (!isNonEmptyText(arg)) {
        answer(reply, Resposta::erro(QStringLiteral("bad-app-name")));
        return;
    }
    renomearMenuDaApp(services_.mainMenu, arg.toString());
    answer(reply, Resposta::sucesso());
}

// A wrong type, a refused address, a missing opener and a failed opening all give the same answer,
// false, never an error.
void PlatformChannel::openExternalUrl(const QVariant& arg, const ReplyHandle& reply) {
    bool opened = false;
    if (isText(arg) && services_.opener) {
        const QUrl url = allowedExternalUrl(arg.toString(), services_.allowedHosts);
        if (url.isValid()) opened = services_.opener->open(url);
    }
    answer(reply, Resposta::sucesso(opened));
}

// The quit call is tied to this object, so it is dropped if the channel is destroyed before that
// turn of the event loop.
void PlatformChannel::terminate(const ReplyHandle& reply) {
    answer(reply, Resposta::sucesso());
    // Later, so the reply reaches the app before its quit handling starts.
    if (services_.quit) QMetaObject::invokeMethod(this, services_.quit, Qt::QueuedConnection);
}

void PlatformChannel::showNotification(const QVariant& arg, const ReplyHandle& reply) {
    // Anything but a map becomes an empty one, whose missing entries then fail the text check.
    // Empty texts are accepted.
    const QVariantMap m = arg.typeId() == QMetaType::QVariantMap ? arg.toMap() : QVariantMap();
    const QVariant title = m.value(QStringLiteral("title"));
    const QVariant body = m.value(QStringLiteral("body"));
    if (!isText(title) || !isText(body)) {
        answer(reply, Resposta::erro(QStringLiteral("bad-notification")));
        return;
    }
    // Success means the request was well formed, not that a notification appeared.
    answer(reply, Resposta::sucesso());
    if (services_.notifier) services_.notifier->post(title.toString(), body.toString());
}

void PlatformChannel::systemAccent(const ReplyHandle& reply) {
    if (!services_.accent) {
        answer(reply, Resposta::sucesso());
        return;
    }
    // The reply handle is captured by value so it remains usable if the colour arrives after this
    // method returns. The colour is sent as 64 bits because an opaque one such as 0xFF3366CC is
    // 4281558732, beyond a signed 32-bit integer. No colour is a success without a value.
    services_.accent->read([reply](std::optional<Argb> argb) {
        answer(reply, argb ? Resposta::sucesso(QVariant::fromValue<qint64>(*argb)) : Resposta::sucesso());
    });
}

}  // namespace velora::runner
