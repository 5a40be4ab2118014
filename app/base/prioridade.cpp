#include "prioridade.h"

#include <QThread>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velora {

void fioDeFundo(int passos) {
    thread_local bool feito = false;
    if (feito) return;
    feito = true;
#ifdef Q_OS_LINUX
    // QThread's priorities map onto the scheduler's static priority, which is
    // 0 and only 0 under Linux's normal policy: LowPriority changes nothing
    // there. The thread's own nice value does (Linux keeps one per thread):
    // so many steps below the one it was started with, as far as the scale goes.
    const auto fio = static_cast<id_t>(gettid());
    errno = 0;
    const int agora = getpriority(PRIO_PROCESS, fio);
    if (errno == 0) setpriority(PRIO_PROCESS, fio, std::min(agora + passos, 19));
#else
    Q_UNUSED(passos);
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

}  // namespace velora
