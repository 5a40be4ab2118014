/*
 * Shows the media channel's state on D-Bus and turns the desktop's calls into channel commands.
 * State flows outward: a change on the channel reaches stateChanged, which compares old and new
 * and broadcasts just the properties that differ. Calls flow inward through the two adaptors,
 * which check the current state and queue a command; they never alter the state themselves, so the
 * desktop sees a new value once the app publishes it. The channel counts in milliseconds and
 * volume from 0 to 100, MPRIS in microseconds and from 0.0 to 1.0, and the conversions happen
 * here. The channel is held by plain pointer and must outlive its use by the service.
 */
#include "mpris.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

#include <cmath>
#include <unistd.h>

namespace velora::runner {
namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

MprisService::MprisService(MediaChannel* channel, Hooks hooks, QObject* parent)
    : QObject(parent), channel_(channel), hooks_(std::move(hooks)) {
    // Both adaptors are children of the service: that gives them their owner and is how
    // ExportAdaptors finds them when the object is registered.
    new MprisRootAdaptor(this);
    auto* player = new MprisPlayerAdaptor(this);
    connect(channel_, &MediaChannel::stateChanged, this, &MprisService::stateChanged);
    connect(channel_, &MediaChannel::seeked, player, [player](qint64 ms) { emit player->Seeked(ms * 1000); });
}

MprisService::~MprisService() {
    // An empty name means registerOn never succeeded, so there is nothing to withdraw.
    if (name_.isEmpty()) return;
    bus_.unregisterObject(QString::fromLatin1(kPath));
    bus_.unregisterService(name_);
}

bool MprisService::registerOn(const QDBusConnection& bus, const QString& name) {
    if (!bus.isConnected()) return false;
    bus_ = bus;
    // The object goes up before the name is taken, so a client that reacts to the name appearing
    // finds it already there.
    if (!bus_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAdaptors)) return false;
    // With process id 4321 the second try is the given name followed by ".instance4321".
    for (const QString& candidate : {name, name + QStringLiteral(".instance%1").arg(::getpid())}) {
        // Never queued behind another owner: a name we would get some time
        // later is a name the desktop is not looking at now.
        const auto r = bus_.interface()->registerService(candidate, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
        if (r.isValid() && r.value() == QDBusConnectionInterface::ServiceRegistered) {
            name_ = candidate;
            return true;
        }
    }
    // Neither name was granted, so the object is withdrawn; name_ stays empty, which keeps
    // emitChanged silent.
    bus_.unregisterObject(QString::fromLatin1(kPath));
    return false;
}

QString MprisService::playbackStatus() const {
    switch (channel_->state().status) {
    case MediaState::Status::Playing: return QStringLiteral("Playing");
    case MediaState::Status::Paused: return QStringLiteral("Paused");
    case MediaState::Status::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

// The id changes with the published track number, 7 giving a path ending in "/7", and SetPosition
// compares against it to spot requests meant for an earlier stream.
QDBusObjectPath MprisService::trackId() const {
    const MediaState& s = channel_->state();
    if (!s.open) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/com/velora/Velora/faixa/%1").arg(s.track));
}

// The track id is present even with no player open; the other entries appear only when they have a
// value, so an unknown length is left out instead of shown as zero. A length of 90000 ms becomes
// 90000000 µs.
QVariantMap MprisService::metadata() const {
    const MediaState& s = channel_->state();
    QVariantMap m{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())}};
    if (!s.open) return m;
    if (!s.title.isEmpty()) m.insert(QStringLiteral("xesam:title"), s.title);
    if (!s.programme.isEmpty()) m.insert(QStringLiteral("xesam:artist"), QStringList{s.programme});
    if (!s.artPath.isEmpty()) m.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(s.artPath).toString());
    if (s.lengthMs > 0) m.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(s.lengthMs * 1000));
    return m;
}

// The new state is read from the channel, so it must already be stored when the signal fires.
// Several properties are shown as "open and something", so opening or closing a player reports
// them even if their own flag stayed the same. Position is not reported here: MPRIS clients read
// it on demand and learn of jumps from Seeked.
void MprisService::stateChanged(const MediaState& before) {
    const MediaState& now = channel_->state();
    QVariantMap changed;
    if (before.status != now.status || before.open != now.open)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    if (before.open != now.open || before.track != now.track || before.title != now.title ||
        before.programme != now.programme || before.artPath != now.artPath || before.lengthMs != now.lengthMs)
        changed.insert(QStringLiteral("Metadata"), metadata());
    if (before.volume != now.volume) changed.insert(QStringLiteral("Volume"), now.volume / 100.0);
    if (before.canZap != now.canZap || before.open != now.open) {
        changed.insert(QStringLiteral("CanGoNext"), now.open && now.canZap);
        changed.insert(QStringLiteral("CanGoPrevious"), now.open && now.canZap);
    }
    if (before.open != now.open) {
        changed.insert(QStringLiteral("CanPlay"), now.open);
        changed.insert(QStringLiteral("CanPause"), now.open);
    }
    if (before.canSeek != now.canSeek || before.open != now.open)
        changed.insert(QStringLiteral("CanSeek"), now.open && now.canSeek);
    if (!changed.isEmpty()) emitChanged("org.mpris.MediaPlayer2.Player", changed);
}

// Qt does not send PropertiesChanged for adaptor properties by itself, so the signal is built by
// hand. Its arguments are the interface, the new values and the list of properties invalidated
// without a value, here empty.
void MprisService::emitChanged(const char* interface, const QVariantMap& changed) {
    if (name_.isEmpty()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(interface) << changed << QStringList();
    bus_.send(signal);
}

// ---- org.mpris.MediaPlayer2 ----

MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::desktopEntry() const { return QStringLiteral(VELORA_APP_ID); }

// The hooks may be unset, and calling an empty std::function throws, hence the test here and in
// Quit.
void MprisRootAdaptor::Raise() {
    if (service_->hooks().raise) service_->hooks().raise();
}

void MprisRootAdaptor::Quit() {
    if (service_->hooks().quit) service_->hooks().quit();
}

// ---- org.mpris.MediaPlayer2.Player ----

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

double MprisPlayerAdaptor::volume() const { return service_->channel()->state().volume / 100.0; }

void MprisPlayerAdaptor::setVolume(double volume) {
    // NaN passes through std::clamp unchanged and has no meaningful rounding, so it is refused
    // first. Finite values are clamped and rounded: 0.356 becomes 36, and 1.7 becomes 100.
    if (!open() || !std::isfinite(volume)) return;
    service_->channel()->command(QStringLiteral("volume"), qint64(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

qlonglong MprisPlayerAdaptor::position() const { return open() ? service_->channel()->positionMs() * 1000 : 0; }

bool MprisPlayerAdaptor::open() const { return service_->channel()->state().open; }

// Serves both as the CanGoNext and CanGoPrevious properties and as the guard in Next and Previous,
// so a client that ignores the properties still cannot queue a zap.
bool MprisPlayerAdaptor::canZap() const { return open() && service_->channel()->state().canZap; }

bool MprisPlayerAdaptor::canSeek() const { return open() && service_->channel()->state().canSeek; }

void MprisPlayerAdaptor::Next() {
    if (canZap()) service_->channel()->command(QStringLiteral("next"));
}

void MprisPlayerAdaptor::Previous() {
    if (canZap()) service_->channel()->command(QStringLiteral("previous"));
}

void MprisPlayerAdaptor::Pause() {
    if (open()) service_->channel()->command(QStringLiteral("pause"));
}

void MprisPlayerAdaptor::PlayPause() {
    if (open()) service_->channel()->command(QStringLiteral("playPause"));
}

void MprisPlayerAdaptor::Stop() {
    if (open()) service_->channel()->command(QStringLiteral("stop"));
}

void MprisPlayerAdaptor::Play() {
    if (open()) service_->channel()->command(QStringLiteral("play"));
}

// The offset is relative and in microseconds, and may be negative. At 30000 ms an offset of
// -45000000 gives -15000, which is raised to 0.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    if (!canSeek()) return;
    const qint64 target = std::max<qint64>(0, service_->channel()->positionMs() + offset / 1000);
    service_->channel()->command(QStringLiteral("seek"), target);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    // A position for a track no longer playing, or outside this one, is ignored.
    if (!canSeek() || track != service_->trackId()) return;
    const qint64 ms = position / 1000;
    // The sign is tested on the microseconds because division truncates toward zero: -500 would
    // become 0 ms and pass. With a length of 90000 ms, 90500000 µs is ignored.
    if (position < 0 || ms > service_->channel()->state().lengthMs) return;
    service_->channel()->command(QStringLiteral("seek"), ms);
}

}  // namespace velora::runner
