/*
 * Asks the dynamic loader which file holds this code, then resolves asset paths from that file's
 * folder.
 */
#include "recursos.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace velora {

namespace {

QString pastaDaBiblioteca() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&recursoEmpacotado), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

}  // namespace

QString recursoEmpacotado(const QString& chave) {
    const QDir pasta(pastaDaBiblioteca());
    // cleanPath folds the "..": with the library in /x/lib, "bin/a" is tried first as
    // /x/assets/bin/a.
    const QString naArvore = QDir::cleanPath(pasta.absoluteFilePath(QStringLiteral("../assets/") + chave));
    if (QFileInfo::exists(naArvore)) return naArvore;
    return QDir::cleanPath(pasta.absoluteFilePath(QStringLiteral(VELORA_REL_APPLIB_PARA_ASSETS "/") + chave));
}

}  // namespace velora
