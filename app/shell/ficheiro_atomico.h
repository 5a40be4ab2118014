#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace velora::ficheiro {

// Writes the whole file through a temporary file in the same folder and an
// atomic rename, after creating the folder with its parents. A crash during
// the write leaves either the old file or the new one, never half of one.
// Gives false on any error; callers that ignore errors just drop it.
bool gravar(const QString& caminho, const QByteArray& conteudo);

// The file's bytes, or nothing when it is missing or unreadable.
[[nodiscard]] std::optional<QByteArray> ler(const QString& caminho);

}  // namespace velora::ficheiro
