#pragma once
// One running app per support folder: a second start would fight the first
// over the session, the volume file and the rest of what the app keeps there.
// A second start hands its turn to the first (which raises and focuses its
// window) and ends at once with exit code 0.
//
// Who is first is decided by an advisory lock (flock) on a file in the user's
// runtime folder: the kernel lets go of it when its process ends, however it
// ends, so a killed app never blocks the next start. Beside it, the first app
// listens on a local socket; a later start connects and asks it to come to the
// front. The socket file a killed app leaves behind is removed by whoever takes
// the lock next, before listening.
//
// The first app answers "ok" once it will show itself, or "a sair" while it is
// quitting; a start that hears "a sair" (or finds nobody listening yet, the
// first still starting) keeps trying until the lock is free or it hears "ok",
// for at most `wait`. So a start made while the app quits becomes the next app
// instead of vanishing.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

class QLocalServer;

namespace velora::runner {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,     // we hold the lock: go on and start the app
        Handed,    // the running app took the request: end with 0
        TimedOut,  // the running app neither answered nor went away in time
    };

    // `key` names what the instance guards (the support folder); the lock and
    // socket live in `runtimeDir`.
    SingleInstance(const QString& runtimeDir, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Before the application object exists (no event loop needed).
    // `waiting` runs once, the first time the running app answers that it is
    // quitting (the start then waits for it to end).
    [[nodiscard]] Outcome claim(std::chrono::milliseconds wait = std::chrono::seconds(10),
                                const std::function<void()>& waiting = {});

    // Once the application object exists, for the first app only: answers
    // later starts. `quitting` tells whether the app is on its way out.
    bool listen(std::function<bool()> quitting);

    [[nodiscard]] QString socketPath() const { return socketPath_; }
    [[nodiscard]] QString lockPath() const { return lockPath_; }

    // The support folder's path the key is made from, as the app finds it
    // (XDG_DATA_HOME, else ~/.local/share, and "Velora" under it).
    [[nodiscard]] static QString defaultKey();
    [[nodiscard]] static QString defaultRuntimeDir();

signals:
    // Another start asked for the window.
    void activationRequested();

private:
    bool tryLock();
    enum class Answer { Ok, Quitting, Nobody };
    Answer ask();

    QString lockPath_, socketPath_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
};

}  // namespace velora::runner
