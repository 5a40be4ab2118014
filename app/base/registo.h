#pragma once
// The app's log categories. Enable with QT_LOGGING_RULES, for example
// "velora.*.debug=true". Addresses go through registo::endereco, which removes
// credentials the way telemetry events do; the gateway key, the signing secret,
// the session token and passwords are never logged.
#include <QLoggingCategory>
#include <QString>

class QUrl;

namespace velora {

Q_DECLARE_LOGGING_CATEGORY(lcGateway)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)

namespace registo {
// An address as it may appear in a log: scrubbed of credentials and, for the
// gateway, of the query (device serial, user name and password travel there).
[[nodiscard]] QString endereco(const QUrl& url);
}  // namespace registo

}  // namespace velora
