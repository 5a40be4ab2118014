#pragma once
// A file written piece by piece on a thread of its own, in order: the
// installer's hundreds of megabytes reach the disk without the interface
// thread ever waiting for it (a write into a full page cache can take tens
// of milliseconds).
#include <QByteArray>
#include <QFuture>
#include <QString>
#include <memory>

namespace velora {

class Gravador {
public:
    Gravador();
    ~Gravador();  // waits for writes still queued (only after a failure path skipped fechar)
    Gravador(const Gravador&) = delete;
    Gravador& operator=(const Gravador&) = delete;

    // Opens (replacing) the file; false when it cannot.
    [[nodiscard]] bool abrir(const QString& caminho);
    // Queues a piece; its bytes count as pending until written.
    void escrever(QByteArray peca);
    // Bytes queued and not yet written.
    [[nodiscard]] qint64 pendente() const;
    // A write has failed; later pieces are dropped.
    [[nodiscard]] bool falhou() const;
    // After every queued write: flushes and closes. True when every write succeeded.
    [[nodiscard]] QFuture<bool> fechar();

private:
    struct Estado;
    std::shared_ptr<Estado> m_e;
};

}  // namespace velora
