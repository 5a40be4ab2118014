/*
 * Answers acquire and release calls by keeping a set of owner names and holding the wake lock
 * while the set is not empty. handle() decodes and checks a call, changes the set, then has
 * update() bring the lock into line before it answers success. Destruction empties the set, which
 * ends the hold.
 */
#include "wake_lock_channel.h"

#include "channel/codec.h"
#include "channel/host_abi.h"
#include "runner/messenger.h"

#include <QPointer>

namespace velora::runner {
namespace {

using canal::Resposta;

void answer(const ReplyHandle& reply, const Resposta& r) { reply.send(canal::codificarResposta(r)); }

}  // namespace

WakeLockChannel::WakeLockChannel(WakeLock* lock, QObject* parent) : QObject(parent), lock_(lock) {}

WakeLockChannel::~WakeLockChannel() { releaseAll(); }

void WakeLockChannel::install(Messenger& messenger) {
    // The messenger may keep the handler longer than this object lives; the guarded pointer then
    // gives an empty answer.
    QPointer<WakeLockChannel> self(this);
    messenger.setHandler(QStringLiteral(VELORA_WAKELOCK_CHANNEL), [self](const QByteArray& call, ReplyHandle reply) {
        if (self) self->handle(call, std::move(reply));
        else reply.send({});
    });
}

void WakeLockChannel::handle(const QByteArray& bytes, ReplyHandle reply) {
    const auto call = canal::descodificarChamada(bytes);
    const bool acquire = call && call->metodo == QLatin1String("acquire");
    const bool release = call && call->metodo == QLatin1String("release");
    // A call that cannot be decoded leaves both flags false, so past this check call holds a
    // value.
    if (!acquire && !release) {
        answer(reply, Resposta::naoImplementado());
        return;
    }
    const QVariant& owner = call->argumento;
    if (owner.typeId() != QMetaType::QString || owner.toString().isEmpty()) {
        answer(reply, Resposta::erro(QStringLiteral("bad-owner")));
        return;
    }
    // An owner counts once however often it acquires, so one release undoes them all; releasing an
    // unknown owner still succeeds.
    if (acquire) owners_.insert(owner.toString());
    else owners_.remove(owner.toString());
    update();
    answer(reply, Resposta::sucesso());
}

void WakeLockChannel::releaseAll() {
    owners_.clear();
    update();
}

void WakeLockChannel::update() {
    if (!lock_) return;
    // WakeLock is idempotent both ways, so the desktop hears one Inhibit for
    // the first owner and one UnInhibit after the last.
    if (owners_.isEmpty()) {
        if (lock_->held()) lock_->release();
    } else {
        lock_->hold(QStringLiteral("A reproduzir"));
    }
}

}  // namespace velora::runner
