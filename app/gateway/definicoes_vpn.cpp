/*
 * Keeps the process's one copy of the tunnel settings and announces its changes. comHello works
 * out the next value without touching the stored one; definir stores a value and emits mudou with
 * it. atual and Gateway::definicoesVpn return a reference to that same copy, so a later change
 * shows through a reference already held.
 */
#include "definicoes_vpn.h"
#include "teste_gateway.h"

#include "gateway.h"

#include "base/json_leniente.h"
#include "base/reinicio.h"

#include <QJsonObject>

namespace velora {
namespace {

DefinicoesVpn definicoesAtuais;

// Tests run many flows in one process: the settings are forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] { definicoesAtuais = {}; });

}  // namespace

DefinicoesVpn DefinicoesVpn::comHello(const QJsonValue& vpn) const {
    DefinicoesVpn d = *this;
    const QJsonObject v = vpn.toObject();
    // The type counts: 1 or "true" as "active" turns the tunnel off.
    if (vpn.isObject() && v.value(QStringLiteral("active")).isBool() && v.value(QStringLiteral("active")).toBool()) {
        d.ativa = true;
        d.voucher = json::textoOu(v, QStringLiteral("voucher"), QString());
        d.modo = json::textoOu(v, QStringLiteral("mode"), QStringLiteral("auto"));
    } else {
        d.ativa = false;
    }
    return d;
}

VpnDoPainel* VpnDoPainel::instancia() {
    static auto* v = new VpnDoPainel;
    return v;
}

const DefinicoesVpn& VpnDoPainel::atual() { return definicoesAtuais; }

void VpnDoPainel::definir(DefinicoesVpn definicoes) {
    // Settings equal to the stored ones raise no signal.
    if (definicoes == definicoesAtuais) return;
    definicoesAtuais = std::move(definicoes);
    emit instancia()->mudou(definicoesAtuais);
}

const DefinicoesVpn& Gateway::definicoesVpn() { return definicoesAtuais; }

#ifdef VELORA_TEST_SEAMS
void TesteGateway::definirVpn(DefinicoesVpn definicoes) { VpnDoPainel::definir(std::move(definicoes)); }
#endif

}  // namespace velora
