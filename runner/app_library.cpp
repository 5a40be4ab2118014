#include "app_library.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace velora::runner {

QString appLibraryPath(const QString& runnerDir) {
    const QDir dir(runnerDir);
    // The build tree keeps both in one folder; an installed app keeps the
    // library in its own private folder.
    const QString beside = dir.filePath(QStringLiteral("libVeloraApp.so"));
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(dir.filePath(QStringLiteral(VELORA_REL_BIN_PARA_APPLIB "/libVeloraApp.so")));
}

AppEntry loadAppLibrary(const QString& path) {
    // Never unloaded: the app's objects live until the process ends.
    QLibrary lib(path);
    if (!lib.load()) return {nullptr, QStringLiteral("cannot load %1: %2").arg(path, lib.errorString())};
    auto fn = reinterpret_cast<VeloraAppMainFn>(lib.resolve(VELORA_APP_ENTRY_POINT));
    if (!fn)
        return {nullptr, QStringLiteral("%1 has no entry point %2: %3")
                             .arg(path, QLatin1String(VELORA_APP_ENTRY_POINT), lib.errorString())};
    return {fn, {}};
}

}  // namespace velora::runner
