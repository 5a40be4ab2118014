#include "registo.h"

#include "redacao.h"

#include <QUrl>

namespace velora {

Q_LOGGING_CATEGORY(lcGateway, "velora.gateway", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayer, "velora.player", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "velora.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdater, "velora.updater", QtInfoMsg)

QString registo::endereco(const QUrl& url) {
    // Path only: the query of a gateway request carries the device serial and,
    // for the login, the user name and password.
    const QUrl semConsulta = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    return redacao::caminho(semConsulta.toString(QUrl::FullyEncoded));
}

}  // namespace velora
