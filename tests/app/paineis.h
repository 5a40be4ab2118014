#pragma once
// Real answers of public panels, read at test time from the shared fixtures
// folder next to the source tree (never copied into the repository).
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace velora::teste {

inline QString pastaPaineis() {
    const QString fonte = qEnvironmentVariable("VELORA_SOURCE_DIR");
    return fonte.isEmpty() ? QString()
                           : QDir(fonte).absoluteFilePath(QStringLiteral("../shared/fixtures/xtream-panels"));
}

// The fixture files of an action ("get_vod_streams" -> get_vod_streams.<panel>.json).
inline QStringList paineis(const QString& acao) {
    const QString pasta = pastaPaineis();
    if (pasta.isEmpty()) return {};
    return QDir(pasta).entryList({acao + QStringLiteral(".*.json")}, QDir::Files, QDir::Name);
}

inline QByteArray lerPainel(const QString& nome) {
    QFile f(QDir(pastaPaineis()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace velora::teste

// Skips the test when the fixtures are not where ctest says the source is.
#define EXIGIR_PAINEIS()                                                                            \
    do {                                                                                            \
        if (!QDir(velora::teste::pastaPaineis()).exists())                                          \
            QSKIP("panel fixtures not found (VELORA_SOURCE_DIR/../shared/fixtures/xtream-panels)"); \
    } while (false)
