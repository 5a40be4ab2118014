#pragma once
// The one way out of the application. Every quit request (the app's
// "terminate", closing the main window) asks the app library first through its
// requestExit hook; the process ends when the app answers mayExit. A request
// made while one is already waiting for the app is ignored.
#include "channel/host_abi.h"

#include <QObject>
#include <functional>

namespace velora::runner {

class QuitController final : public QObject {
    Q_OBJECT
public:
    using ExitFn = std::function<void(int code)>;

    // exitFn defaults to QCoreApplication::exit.
    explicit QuitController(ExitFn exitFn = {}, QObject* parent = nullptr);

    // The hooks the app library fills in when it starts; handed to its entry
    // point directly, so a quit requested while it is still starting already
    // goes through it. Without a requestExit hook, quitting waits for no one.
    [[nodiscard]] VeloraAppHooks* hooks() { return &hooks_; }

    void requestQuit();

    [[nodiscard]] bool waitingForApp() const { return waiting_; }
    // On the way out: waiting for the app or already exiting.
    [[nodiscard]] bool quitting() const { return waiting_ || exited_; }
    // The exit has been asked of the event loop (or, before it runs, is due).
    [[nodiscard]] bool finished() const { return exited_; }

private:
    static void mayExit(void* ctx);
    void exitNow();

    ExitFn exitFn_;
    VeloraAppHooks hooks_{};
    bool waiting_ = false;
    bool exited_ = false;
};

}  // namespace velora::runner
