#pragma once
// What every benchmark needs: running a coroutine to its end from plain code,
// and the process's memory figures as the kernel reports them.
#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QCoroTask>
#include <exception>
#include <optional>

namespace velora::bench {

// Runs a coroutine to its end in a nested event loop and gives its result,
// rethrowing what it threw.
template <typename T>
T esperar(QCoro::Task<T>&& t) {
    QEventLoop ciclo;
    std::optional<T> r;
    std::exception_ptr erro;
    auto corrida = [&](QCoro::Task<T> tarefa) -> QCoro::Task<> {
        try {
            r = co_await std::move(tarefa);
        } catch (...) {
            erro = std::current_exception();
        }
        ciclo.quit();
    };
    auto c = corrida(std::move(t));
    if (!r && !erro) ciclo.exec();
    if (erro) std::rethrow_exception(erro);
    return std::move(*r);
}

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), or -1.
inline qint64 kbDe(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace velora::bench
