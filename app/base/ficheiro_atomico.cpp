#include "ficheiro_atomico.h"

#include "prioridade.h"
#include "reinicio.h"
#include "registo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>

namespace velora::ficheiro {

bool gravar(const QString& caminho, const QByteArray& conteudo) {
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) {
        qCWarning(lcStore) << "sem pasta para" << caminho;
        return false;
    }
    QSaveFile f(caminho);  // temporary file + fsync + rename on commit
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore) << "não abre" << caminho << f.errorString();
        return false;
    }
    if (f.write(conteudo) != conteudo.size()) {
        qCWarning(lcStore) << "escrita incompleta" << caminho << f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        qCWarning(lcStore) << "não substitui" << caminho << f.errorString();
        return false;
    }
    return true;
}

namespace {

// One writer thread for the app's small store files. Destroyed at exit
// pool first, which waits for the writes still running.
struct Escritor {
    QMutex trinco;
    QHash<QString, QByteArray> pendentes;  // path -> newest content not yet written
    QThreadPool fio;

    Escritor() { fio.setMaxThreadCount(1); }
    ~Escritor() { fio.waitForDone(); }
};

Escritor& escritor() {
    static Escritor e;
    return e;
}

// Tests move the home folder between cases: the writes of one case end in it.
[[maybe_unused]] const bool registado = Reinicio::registar([] { esperarEscritas(); });

}  // namespace

void gravarEmFundo(const QString& caminho, QByteArray conteudo) {
    Escritor& e = escritor();
    {
        QMutexLocker t(&e.trinco);
        const bool jaEspera = e.pendentes.contains(caminho);
        e.pendentes.insert(caminho, std::move(conteudo));
        if (jaEspera) return;  // its task, not started yet, writes the newer content
    }
    e.fio.start([&e, caminho] {
        fioDeFundo();
        QByteArray bytes;
        {
            QMutexLocker t(&e.trinco);
            bytes = e.pendentes.take(caminho);
        }
        gravar(caminho, bytes);
    });
}

void esperarEscritas() { escritor().fio.waitForDone(); }

std::optional<QByteArray> ler(const QString& caminho, qint64 maximo) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    if (f.size() > maximo) {
        qCWarning(lcStore) << caminho << "tem" << f.size() << "bytes, acima do limite de" << maximo << "; ignorado";
        return std::nullopt;
    }
    // The size may change between the look and the read: read one byte past
    // the bound at most and refuse what reached it.
    QByteArray bytes = f.read(maximo + 1);
    if (bytes.size() > maximo) return std::nullopt;
    return bytes;
}

}  // namespace velora::ficheiro
