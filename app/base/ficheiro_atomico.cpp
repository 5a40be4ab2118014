#include "ficheiro_atomico.h"

#include "registo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
