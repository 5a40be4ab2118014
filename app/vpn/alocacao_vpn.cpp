// The allocation service's answer, read on its own: a pure function of the
// body, in a file that builds without the rest of the tunnel (and its program).
#include "mac_vpn.h"

#include "base/json_leniente.h"

#include <QJsonObject>

namespace velora {

std::optional<QString> MacVpn::lerAlocacao(const QByteArray& corpo) {
    const std::optional<QJsonValue> valor = json::ler(corpo);
    if (!valor || !valor->isObject()) return std::nullopt;
    const QString texto = json::texto(valor->toObject().value(QStringLiteral("peer_conf")));
    if (!texto.contains(QStringLiteral("[Interface]"))) return std::nullopt;
    return texto;
}

}  // namespace velora
