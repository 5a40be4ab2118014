#pragma once
// Our own extraction of an update archive (a ZIP) into a stage folder, which
// trusts nothing the archive says about where its entries go.
#include <QString>

namespace velora::extracao {

// Extracts every entry of the ZIP into `destino` (created if missing), with
// its permissions (never set-id bits). Refuses, and gives false, at the first
// entry with an absolute path or a ".." component, a link whose target is
// absolute or leads out of `destino`, a hard link, a device or pipe, an entry
// written through a link, or when the extracted bytes pass `maximoBytes`. A
// refusal or any error leaves what was extracted so far; the caller deletes
// the folder. `erro` says why.
[[nodiscard]] bool extrairZip(const QString& zip, const QString& destino, QString* erro = nullptr,
                              qint64 maximoBytes = qint64(8) << 30);

}  // namespace velora::extracao
