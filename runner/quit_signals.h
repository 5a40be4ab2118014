#pragma once
// SIGTERM (session logout, `kill`) and SIGINT (Ctrl+C in the terminal that
// started us) turned into an ordinary event on the user-interface thread, so
// they take the same quit path as closing the window instead of ending the
// process under the app's feet.
//
// A signal handler may do next to nothing, so it only writes the signal's
// number into one end of a socket pair; the other end wakes a QSocketNotifier
// on the thread that created this object, which emits received().
//
// Repeats:
// - A second Ctrl+C is taken as "stop now": whoever presses it again is not
//   waiting for a player to be released or an update to be staged, and a stuck
//   exit preparation (or a stuck event loop, where no notifier would ever
//   fire) must not leave them with a process that will not die. So SIGINT is
//   caught once only; the next one ends the process as it always would.
// - SIGTERM stays caught: session managers and service supervisors may send it
//   more than once while they wait, and follow it with SIGKILL themselves when
//   they are done waiting; a repeat must not cut the app's preparation short.
//   The quit controller ignores the repeated request.
//
// A signal that was ignored when the process started (SIGINT for a job put in
// the background by a script) stays ignored, as whoever started us wanted.
//
// One instance per process: signal dispositions are process-wide.
#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace velora::runner {

class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    // Puts back the dispositions found at construction.
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the socket pair could not be made; the signals then keep
    // their default action.
    [[nodiscard]] bool active() const { return notifier_ != nullptr; }

signals:
    void received(int signal);

private:
    void drain();

    int fds_[2] = {-1, -1};  // [0] read by the notifier, [1] written by the handler
    QSocketNotifier* notifier_ = nullptr;
    struct Previous {
        int signal;
        struct sigaction action;
        bool replaced;
    };
    Previous previous_[2]{};
};

}  // namespace velora::runner
