/*
 * Holds the last playback state the app published and hands desktop commands back to it by long
 * polling. A publish replaces the state and stamps it with the clock, which lets the position be
 * worked out between publishes, and then signals the change. Commands queue until the app asks
 * with nextCommand, and an ask with nothing queued is held open; deliver() pairs the two,
 * whichever came first.
 */
#include "media_channel.h"

#include "channel/codec.h"
#include "channel/host_abi.h"
#include "runner/messenger.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

namespace velora::runner {
namespace {

using canal::Resposta;

void answer(const ReplyHandle& reply, const Resposta& r) { reply.send(canal::codificarResposta(r)); }

QString text(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString) return {};
    QString s = v.toString();
    // One line of plain text: line breaks and other control characters become
    // spaces, and a very long title is cut (whole characters, not halves).
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    s = s.simplified();
    if (s.size() > MediaChannel::kMaxText) {
        // One unit is kept for the ellipsis. With a limit of 10, nine units stay, or eight when
        // the ninth is the first half of a surrogate pair.
        qsizetype cut = MediaChannel::kMaxText - 1;
        if (s.at(cut - 1).isHighSurrogate()) --cut;
        s = s.left(cut) + QChar(0x2026);
    }
    return s;
}

// A missing key or a value that is not an integer gives low; the rest is clamped, so 130 within 0
// to 100 gives 100.
qint64 number(const QVariantMap& m, const char* key, qint64 low, qint64 high) {
    const QVariant v = m.value(QLatin1String(key));
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int) return low;
    return std::clamp(v.toLongLong(), low, high);
}

bool flag(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString localImage(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return {};
    const QFileInfo f(path);
    if (!f.isFile() || !f.isReadable()) return {};
    return f.canonicalFilePath();
}

constexpr qint64 kMaxMs = qint64(1) << 40;  // some 35 years: no overflow in microseconds

}  // namespace

MediaChannel::MediaChannel(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
    // The lambda shares ownership of the timer, which therefore lives as long as any copy of the
    // clock.
    if (!clock_) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock_ = [timer] { return timer->elapsed(); };
    }
}

void MediaChannel::install(Messenger& messenger) {
    // The handler can outlive this object. The QPointer then reads null and the call gets an empty
    // reply instead of reaching a destroyed channel.
    QPointer<MediaChannel> self(this);
    messenger.setHandler(QStringLiteral(VELORA_MEDIA_CHANNEL), [self](const QByteArray& call, ReplyHandle reply) {
        if (self) self->handle(call, std::move(reply));
        else reply.send({});
    });
}

MediaState MediaChannel::read(const QVariant& published) {
    MediaState s;
    if (published.typeId() != QMetaType::QVariantMap) return s;
    const QVariantMap m = published.toMap();
    s.open = true;
    const QString status = m.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("playing")) s.status = MediaState::Status::Playing;
    else if (status == QLatin1String("paused")) s.status = MediaState::Status::Paused;
    s.track = number(m, "track", 0, std::numeric_limits<qint64>::max());
    s.title = text(m, "title");
    s.programme = text(m, "programme");
    s.artPath = localImage(m.value(QStringLiteral("art")).toString());
    s.lengthMs = number(m, "lengthMs", 0, kMaxMs);
    s.positionMs = number(m, "positionMs", 0, kMaxMs);
    s.volume = double(number(m, "volume", 0, 100));
    // number() gives 0 for an absent volume, which would read as silence; absent means full
    // volume.
    if (!m.contains(QStringLiteral("volume"))) s.volume = 100;
    s.canSeek = flag(m, "canSeek") && s.lengthMs > 0;
    s.canZap = flag(m, "canZap");
    return s;
}

// While playing, the time since the publish is added: 60000 ms published 2500 ms ago gives 62500.
// A length of 0 means unknown and sets no cap.
qint64 MediaChannel::positionMs() const {
    qint64 p = state_.positionMs;
    if (state_.status == MediaState::Status::Playing) p += clock_() - publishedAt_;
    if (state_.lengthMs > 0) p = std::min(p, state_.lengthMs);
    return p;
}

void MediaChannel::handle(const QByteArray& bytes, ReplyHandle reply) {
    const auto call = canal::descodificarChamada(bytes);
    if (call && call->metodo == QLatin1String("publish")) {
        const MediaState before = state_;
        state_ = read(call->argumento);
        publishedAt_ = clock_();
        // A jump is an event and not part of the state, so it is signalled even when the state
        // compares equal.
        const bool jumped = state_.open && flag(call->argumento.toMap(), "seeked");
        answer(reply, Resposta::sucesso());
        if (!(before == state_)) emit stateChanged(before);
        if (jumped) emit seeked(state_.positionMs);
        return;
    }
    if (call && call->metodo == QLatin1String("nextCommand")) {
        // Only one ask is held. A newer one releases the older with an empty success, so no caller
        // is left waiting.
        if (asking_) answer(*asking_, Resposta::sucesso());
        asking_ = std::move(reply);
        deliver();
        return;
    }
    answer(reply, Resposta::naoImplementado());
}

void MediaChannel::command(const QString& name, std::optional<qint64> value) {
    QVariantMap c{{QStringLiteral("command"), name}};
    if (value) c.insert(QStringLiteral("value"), QVariant::fromValue<qint64>(*value));
    // Past kMaxQueued the oldest commands are dropped, keeping the latest ones while nobody asks.
    queue_.push_back(c);
    while (queue_.size() > size_t(kMaxQueued)) queue_.pop_front();
    deliver();
}

void MediaChannel::deliver() {
    if (!asking_ || queue_.empty()) return;
    // The command and the held reply are both taken out before sending, so a call made during the
    // send cannot use either twice. One ask gets one command.
    const QVariantMap next = queue_.front();
    queue_.pop_front();
    const ReplyHandle reply = *asking_;
    asking_.reset();
    answer(reply, Resposta::sucesso(next));
}

}  // namespace velora::runner
