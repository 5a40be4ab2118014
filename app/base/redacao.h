#pragma once
// Removing addresses and credentials from text that leaves the app (telemetry
// events) or reaches a log.
#include <QString>

namespace velora::redacao {

// Addresses, authorization values, user names, passwords, tokens and the
// credentials inside stream paths are replaced (what events carry).
[[nodiscard]] QString texto(const QString& t);

// An address for a log: scheme, host and path kept, with the credentials of a
// stream path ("/live/<user>/<password>/...") hidden. Give it without a query.
[[nodiscard]] QString caminho(const QString& endereco);

}  // namespace velora::redacao
