#pragma once
// What every benchmark needs: running a coroutine to its end from plain code,
// and a process's memory and CPU figures as the kernel reports them.
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>
#include <unistd.h>

namespace velora::bench {

// Runs a coroutine to its end in a nested event loop and gives its result,
// rethrowing what it threw.
template <typename T>
T esperar(QCoro::Task<T>&& t) {
    QEventLoop ciclo;
    bool acabou = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> r;
    std::exception_ptr erro;
    auto corrida = [&](QCoro::Task<T> tarefa) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(tarefa);
                r = true;
            } else {
                r = co_await std::move(tarefa);
            }
        } catch (...) {
            erro = std::current_exception();
        }
        acabou = true;
        ciclo.quit();
    };
    auto c = corrida(std::move(t));
    if (!acabou) ciclo.exec();
    if (erro) std::rethrow_exception(erro);
    if constexpr (!std::is_void_v<T>) return std::move(*r);
}

// CPU time this thread has used, in milliseconds: what a thread did, unlike a
// wall-clock span, does not count the time it waited or was not scheduled.
inline double cpuDoFioMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A sample of times in milliseconds, summed up: the median, the 90th and 99th
// percentiles (the value below which that share of the sorted sample lies),
// the worst, and how many took a frame's 16 ms or more. All 0 when empty.
struct Resumo {
    double mediana = 0, p90 = 0, p99 = 0, pior = 0;
    qsizetype lentos = 0;
};

// The middle of a sorted sample (the mean of the two middle values when the
// count is even); 0 when empty.
inline double medianaOrdenada(const QList<double>& v) {
    if (v.isEmpty()) return 0;
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double mediana(QList<double> v) {
    std::sort(v.begin(), v.end());
    return medianaOrdenada(v);
}

inline Resumo resumir(QList<double> v) {
    Resumo r;
    if (v.isEmpty()) return r;
    std::sort(v.begin(), v.end());
    const auto quantil = [&](double q) { return v[qsizetype(q * double(v.size() - 1))]; };
    r.mediana = medianaOrdenada(v);
    r.p90 = quantil(0.9);
    r.p99 = quantil(0.99);
    r.pior = v.last();
    r.lentos = std::count_if(v.begin(), v.end(), [](double ms) { return ms >= 16.0; });
    return r;
}

// Runs the event loop until `feito()` or `ms` have passed (false then), as
// the app's own loop would run: it sleeps between events (a spinning wait
// would take a whole core from the threads being measured, two cores here; a
// short timer wakes it to look), and objects deleted later are deleted (a
// bare processEvents outside exec() never does, and every delegate a view
// drops would stay in memory with its images).
template <typename F>
bool ate(F&& feito, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    QTimer batida;
    batida.start(2);
    while (!feito()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A field of a process's /proc status in kilobytes ("VmRSS:", "VmHWM:"), or
// -1; this process's own when no pid is given.
inline qint64 kbDe(const char* campo, qint64 pid = 0) {
    QFile f(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// CPU time (user and system, all its threads) a process has used, in
// seconds; 0 when it cannot be read.
inline double cpuDoProcesso(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray s = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return double(campos.value(11).toLongLong() + campos.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The monotonic clock in milliseconds, on the scale other processes read it
// (what a child is given as its origin).
inline double monotonicoMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest gap between the ticks of a 1 ms timer on this thread.
class Vigia : public QObject {
public:
    Vigia() {
        t_.setTimerType(Qt::PreciseTimer);
        t_.setInterval(1);
        QObject::connect(&t_, &QTimer::timeout, this, [this] {
            const qint64 agora = relogio_.nsecsElapsed();
            maior_ = qMax(maior_, agora - ultimo_);
            ultimo_ = agora;
        });
    }
    void iniciar() {
        maior_ = 0;
        relogio_.start();
        ultimo_ = 0;
        t_.start();
    }
    double parar() {
        t_.stop();
        maior_ = qMax(maior_, relogio_.nsecsElapsed() - ultimo_);
        return double(maior_) / 1e6;
    }

private:
    QTimer t_;
    QElapsedTimer relogio_;
    qint64 ultimo_ = 0;
    qint64 maior_ = 0;
};

}  // namespace velora::bench
