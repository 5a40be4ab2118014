#include "quit_controller.h"

#include <QCoreApplication>
#include <QThread>

namespace velora::runner {

QuitController::QuitController(ExitFn exitFn, QObject* parent)
    : QObject(parent), exitFn_(exitFn ? std::move(exitFn) : ExitFn([](int code) { QCoreApplication::exit(code); })) {}

void QuitController::requestQuit() {
    if (waiting_ || exited_) return;
    if (!hooks_.requestExit) {
        exitNow();
        return;
    }
    waiting_ = true;
    hooks_.requestExit(hooks_.appCtx, &QuitController::mayExit, this);
}

void QuitController::mayExit(void* ctx) {
    auto* self = static_cast<QuitController*>(ctx);
    if (!self) return;
    // The app may answer from wherever its exit preparation finished; the
    // event loop is ended from its own thread.
    if (QThread::currentThread() != self->thread()) {
        QMetaObject::invokeMethod(
            self, [self] { self->exitNow(); }, Qt::QueuedConnection);
        return;
    }
    self->exitNow();
}

void QuitController::exitNow() {
    if (exited_) return;
    exited_ = true;
    waiting_ = false;
    exitFn_(0);
}

}  // namespace velora::runner
