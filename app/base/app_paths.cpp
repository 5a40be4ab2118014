/*
 * Builds the app's folder paths from environment variables read anew on each call, so a changed
 * HOME takes effect at once. Paths from file() and updates() hang off support(), while cache() is
 * resolved separately.
 */
#include "app_paths.h"

#include <QDir>
#include <QtGlobal>

namespace velora {

QString AppPaths::support() {
    const QString home = qEnvironmentVariable("HOME");
    // A blank HOME wins even over a valid XDG_DATA_HOME, which is then not consulted.
    if (home.trimmed().isEmpty()) return QDir::tempPath() + QStringLiteral("/Velora");
#ifdef Q_OS_MACOS
    return home + QStringLiteral("/Library/Application Support/Velora");
#else
    // A relative XDG_DATA_HOME is invalid for the desktop and ignored.
    const QString dados = qEnvironmentVariable("XDG_DATA_HOME");
    // XDG_DATA_HOME=/data gives /data/Velora; "data" or an empty value falls through to the HOME
    // default.
    if (!dados.isEmpty() && QDir::isAbsolutePath(dados)) return dados + QStringLiteral("/Velora");
    return home + QStringLiteral("/.local/share/Velora");
#endif
}

QString AppPaths::file(const QString& name) { return support() + QLatin1Char('/') + name; }

QString AppPaths::updates() { return support() + QStringLiteral("/atualizacao"); }

QString AppPaths::cache() {
    const QString home = qEnvironmentVariable("HOME");
    // In this fallback the cache sits inside the folder support() falls back to.
    if (home.trimmed().isEmpty()) return QDir::tempPath() + QStringLiteral("/Velora/cache");
#ifdef Q_OS_MACOS
    return home + QStringLiteral("/Library/Caches/Velora");
#else
    // A relative XDG_CACHE_HOME is invalid for the desktop and ignored.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache)) return cache + QStringLiteral("/Velora");
    return home + QStringLiteral("/.cache/Velora");
#endif
}

}  // namespace velora
