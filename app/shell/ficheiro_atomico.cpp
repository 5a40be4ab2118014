/*
 * Writes files whole through QSaveFile and reads them back whole.
 */
#include "ficheiro_atomico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velora::ficheiro {

bool gravar(const QString& caminho, const QByteArray& conteudo) {
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) return false;
    QSaveFile f(caminho);  // temporary file + fsync + rename on commit
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(conteudo) != conteudo.size()) {
        f.cancelWriting();
        return false;
    }
    // The target changes only here; on failure the old file stays as it was.
    return f.commit();
}

std::optional<QByteArray> ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // An empty file gives an empty array; only a failed open gives nullopt.
    return f.readAll();
}

}  // namespace velora::ficheiro
