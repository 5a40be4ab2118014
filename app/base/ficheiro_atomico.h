#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace velora::ficheiro {

// The bound of a store file that names none of its own.
inline constexpr qint64 kMaximoOmissao = 1 << 20;

// Writes the whole file through a temporary file in the same folder and an
// atomic rename, after creating the folder with its parents. A crash during
// the write leaves either the old file or the new one, never half of one.
// Gives false on any error; callers that ignore errors just drop it.
bool gravar(const QString& caminho, const QByteArray& conteudo);

// The same write, on the one background writer: the caller never waits for
// the disk. Writes run one at a time in the order given; a write of a path
// that is still waiting is replaced by the newer content (only the last one
// is written). Failures are logged and dropped, as callers of gravar that
// ignore its result do.
void gravarEmFundo(const QString& caminho, QByteArray conteudo);
// Waits until every write given to gravarEmFundo so far has ended: at quit,
// so that nothing is lost, and in tests before reading the file.
void esperarEscritas();

// The file's bytes, or nothing when it is missing, unreadable or larger than
// `maximo` bytes. Every store file is small; one past its bound is not ours
// (or is damaged) and counts as missing instead of being read whole.
[[nodiscard]] std::optional<QByteArray> ler(const QString& caminho, qint64 maximo = kMaximoOmissao);

}  // namespace velora::ficheiro
