#include "failsafe_vpn.h"
#include "mac_vpn.h"

#include "gateway/definicoes_vpn.h"
#include "gateway/gateway.h"

#include <QVariantMap>

namespace velora {

QCoro::Task<> FailsafeVpn::setupVpnFailsafe() {
    const DefinicoesVpn& d = Gateway::definicoesVpn();
    if (!d.ativa.value_or(false)) co_return;
    const QString serial = co_await Gateway::deviceSn();
    // Read again after the wait: a hello may have changed them meanwhile.
    const DefinicoesVpn agora = Gateway::definicoesVpn();
    if (agora.modo.value_or(QStringLiteral("auto")) == QStringLiteral("always")) {
        const QString voucher = agora.voucher.value_or(QString());
        // The text is for a viewer who asked; nobody asked here.
        const MacVpn::Resultado r = co_await MacVpn::up(serial, voucher);
        Q_UNUSED(r);
        QVariantMap dados;
        dados.insert(QStringLiteral("ev"),
                     MacVpn::connected() ? QStringLiteral("auto_up") : QStringLiteral("auto_fail"));
        dados.insert(QStringLiteral("mode"), QStringLiteral("always"));
        Gateway::event(QStringLiteral("vpn"), dados);
    }
    MacVpn::startWatchdog([] { return Gateway::deviceSn(); },
                          // The voucher as the latest hello stored it, at each reconnection.
                          [] { return Gateway::definicoesVpn().voucher.value_or(QString()); },
                          [](bool ok) {
                              QVariantMap dados;
                              dados.insert(QStringLiteral("ev"),
                                           ok ? QStringLiteral("reconnect_ok") : QStringLiteral("reconnect_fail"));
                              Gateway::event(QStringLiteral("vpn"), dados);
                          });
}

}  // namespace velora
