#pragma once
// The handler of "com.velora.mac/media": the app's players tell the runner
// what plays, and the runner hands them the desktop's media commands (the
// media keys, the desktop's media controls; see runner/mpris.h). Calls and
// replies are bytes of the channel codec (channel/codec.h).
//
//   "publish"      map (below), or nothing when no player is open -> nothing
//   "nextCommand"  -                        -> {"command": text, "value": int}
//
// "nextCommand" is answered when a command comes: the app always keeps one
// asking, so commands travel from the runner to the app without a second way
// across. A newer ask answers the one before it with nothing. Commands: "play",
// "pause", "playPause", "stop", "next", "previous", "seek" (value: the
// position in milliseconds), "volume" (value: 0 to 100).
//
// Published map, every entry optional: "status" ("playing", "paused",
// "stopped"), "track" (changes whenever another stream plays), "title",
// "programme" (the programme on air), "art" (an absolute path of a local image
// file), "positionMs", "lengthMs", "volume" (0 to 100), "canSeek", "canZap",
// "seeked" (the position jumped). Anything else is ignored.
//
// A service of its own beside the platform channel, like the wake lock: the
// platform channel's six methods and the host ABI stay as they are, and an app
// paired with a runner without it hears "not implemented" and stops asking.
//
// What the app sends is checked here, as anything that reaches the desktop
// must be: texts lose control characters and are cut to kMaxText characters,
// an art path that is not an existing regular file is dropped, numbers are
// kept in range.
#include "runner/reply_handle.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

namespace velora::runner {

class Messenger;

struct MediaState {
    enum class Status { Stopped, Playing, Paused };
    bool open = false;  // a player is open
    Status status = Status::Stopped;
    qint64 track = 0;
    QString title;
    QString programme;
    QString artPath;
    qint64 positionMs = 0;  // when published; see MediaChannel::positionMs
    qint64 lengthMs = 0;
    double volume = 100;
    bool canSeek = false;
    bool canZap = false;
    friend bool operator==(const MediaState&, const MediaState&) = default;
};

class MediaChannel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxText = 200;
    static constexpr int kMaxQueued = 16;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    explicit MediaChannel(Clock clock = {}, QObject* parent = nullptr);

    void handle(const QByteArray& call, ReplyHandle reply);
    void install(Messenger& messenger);

    [[nodiscard]] const MediaState& state() const { return state_; }
    // The position now: what was published, moved on by the time since while playing.
    [[nodiscard]] qint64 positionMs() const;

    // A command for the app; queued (the oldest dropped past kMaxQueued)
    // while the app is not asking.
    void command(const QString& name, std::optional<qint64> value = std::nullopt);

    [[nodiscard]] static MediaState read(const QVariant& published);

signals:
    void stateChanged(const velora::runner::MediaState& before);
    void seeked(qint64 positionMs);

private:
    void deliver();

    Clock clock_;
    MediaState state_;
    qint64 publishedAt_ = 0;
    std::optional<ReplyHandle> asking_;
    std::deque<QVariantMap> queue_;
};

}  // namespace velora::runner
