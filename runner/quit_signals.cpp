#include "quit_signals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QVarLengthArray>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace velora::runner {
namespace {

// Read by the handler, so an int it can load in one go; -1 while no instance
// listens.
volatile std::sig_atomic_t g_writeFd = -1;

void onQuitSignal(int signal) {
    const int savedErrno = errno;  // the interrupted code may be about to read it
    const int fd = g_writeFd;
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // Non-blocking: with the buffer full, bytes are already waiting to
        // wake the notifier, and dropping this one loses nothing.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // Close-on-exec: children (xdg-open) must not hold our ends open.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    g_writeFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);

    struct Wanted {
        int signal;
        int flags;
    };
    // SA_RESETHAND on SIGINT: the second Ctrl+C gets the default action (see
    // the header for why).
    const Wanted wanted[] = {{SIGTERM, SA_RESTART}, {SIGINT, static_cast<int>(SA_RESTART | SA_RESETHAND)}};
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        Previous& p = previous_[i];
        p.signal = wanted[i].signal;
        p.replaced = false;
        if (::sigaction(p.signal, nullptr, &p.action) != 0) continue;
        if (!(p.action.sa_flags & SA_SIGINFO) && p.action.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = &onQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = wanted[i].flags;
        p.replaced = ::sigaction(p.signal, &sa, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (const Previous& p : previous_)
        if (p.replaced) ::sigaction(p.signal, &p.action, nullptr);
    if (fds_[1] >= 0 && g_writeFd == fds_[1]) g_writeFd = -1;
    delete notifier_;
    for (int& fd : fds_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void QuitSignals::drain() {
    QVarLengthArray<int, 8> got;
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = ::read(fds_[0], buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) got.append(buf[i]);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN: drained
    }
    // A receiver may end our life (the quit path tearing things down).
    const QPointer<QuitSignals> self(this);
    for (int s : got) {
        if (!self) return;
        emit received(s);
    }
}

}  // namespace velora::runner
