/*
 * Builds the app's paths as plain text, reading HOME again on each call.
 */
#include "app_paths.h"

#include <QDir>
#include <QtGlobal>

namespace velora {

QString AppPaths::support() {
    const QString home = qEnvironmentVariable("HOME");
    // Trimming serves only the blank test; the path uses HOME as it stands.
    if (!home.trimmed().isEmpty()) return home + QStringLiteral("/Library/Application Support/Velora");
    return QDir::tempPath() + QStringLiteral("/Velora");
}

QString AppPaths::file(const QString& name) { return support() + QLatin1Char('/') + name; }

QString AppPaths::updates() { return support() + QStringLiteral("/atualizacao"); }

}  // namespace velora
