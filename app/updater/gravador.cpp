/*
 * Turns file writes, the final flush and the close into tasks of a one-thread pool, so that
 * closing runs after the pieces queued before it. The queuing thread and the worker share the open
 * file's state, and follow progress through an atomic byte count and a failure flag. Opening
 * happens on the caller's thread and must come before the first piece.
 */
#include "gravador.h"

#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <atomic>

namespace velora {

struct Gravador::Estado {
    QFile ficheiro;
    std::atomic<qint64> pendente{0};
    std::atomic<bool> falhou{false};
    // One thread: the pieces are written in the order they were queued.
    QThreadPool fio;
    Estado() {
        fio.setMaxThreadCount(1);
        fio.setExpiryTimeout(-1);
    }
};

Gravador::Gravador() : m_e(std::make_shared<Estado>()) {}

// Waiting here also keeps a task from holding the last reference and destroying the pool from its
// own thread.
Gravador::~Gravador() { m_e->fio.waitForDone(); }

bool Gravador::abrir(const QString& caminho) {
    m_e->ficheiro.setFileName(caminho);
    return m_e->ficheiro.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void Gravador::escrever(QByteArray peca) {
    if (m_e->falhou) return;
    // Counted before the task is queued, so the worker can never subtract first and leave a
    // negative count.
    m_e->pendente += peca.size();
    m_e->fio.start([e = m_e, peca = std::move(peca)] {
        if (!e->falhou && e->ficheiro.write(peca) != peca.size()) e->falhou = true;
        // Subtracted after a failure too, or a caller waiting for the count to fall would wait for
        // ever.
        e->pendente -= peca.size();
    });
}

qint64 Gravador::pendente() const { return m_e->pendente; }

bool Gravador::falhou() const { return m_e->falhou; }

QFuture<bool> Gravador::fechar() {
    auto promessa = std::make_shared<QPromise<bool>>();
    QFuture<bool> futuro = promessa->future();
    promessa->start();
    m_e->fio.start([e = m_e, promessa] {
        const bool ok = e->ficheiro.isOpen() && !e->falhou && e->ficheiro.flush();
        e->ficheiro.close();
        promessa->addResult(ok);
        promessa->finish();
    });
    return futuro;
}

}  // namespace velora
