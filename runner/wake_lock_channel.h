#pragma once
// The handler of "com.velora.mac/wakelock": the app's players ask the runner
// to keep the screen awake while they play. Calls and replies are bytes of the
// channel codec (channel/codec.h).
//
//   "acquire"  owner, text not empty -> nothing | error "bad-owner"
//   "release"  owner, text not empty -> nothing | error "bad-owner"
//
// Anything else is answered "not implemented".
//
// A service of its own on the same messenger, not a seventh method of the
// platform channel and not a new function of the host ABI: the platform
// channel's six methods stay as they are, the ABI keeps its version, and an
// app paired with a runner that lacks this service simply hears "not
// implemented" and plays without the lock.
//
// Holds are counted per owner: one owner acquiring twice is still one hold, a
// release from an owner that holds nothing changes nothing, and the desktop
// sees a single inhibit however many players ask. Quitting lets go of it.
#include "runner/reply_handle.h"
#include "runner/wake_lock.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace velora::runner {

class Messenger;

class WakeLockChannel final : public QObject {
    Q_OBJECT
public:
    explicit WakeLockChannel(WakeLock* lock, QObject* parent = nullptr);
    ~WakeLockChannel() override;

    void handle(const QByteArray& call, ReplyHandle reply);
    void install(Messenger& messenger);

    // The quit path: every owner's hold ends at once.
    void releaseAll();

    [[nodiscard]] qsizetype owners() const { return owners_.size(); }

private:
    void update();

    WakeLock* lock_;
    QSet<QString> owners_;
};

}  // namespace velora::runner
