// The panel's account answers: the hello and the login (token, account name,
// brand member, tunnel settings) and the heartbeat's conflict flag.
#include "comum.h"

#include "gateway/definicoes_vpn.h"
#include "gateway/gateway.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QByteArray corpo = fuzz::bytes(dados, n);
    if (const auto conta = Gateway::lerConta(corpo)) {
        // The tunnel settings over each state a device can be in before the hello.
        const DefinicoesVpn antes[] = {
            {},
            {false, QStringLiteral("v"), QStringLiteral("auto")},
            {true, QStringLiteral("tunel"), QStringLiteral("always")},
        };
        for (const DefinicoesVpn& a : antes) {
            const DefinicoesVpn depois = a.comHello(conta->vpn);
            EXIGIR(depois.ativa.has_value());
            if (!*depois.ativa) {
                // Turned off: voucher and mode stay as they were.
                EXIGIR(depois.voucher == a.voucher);
                EXIGIR(depois.modo == a.modo);
            } else {
                EXIGIR(depois.voucher.has_value() && depois.modo.has_value());
            }
        }
    }
    (void)Gateway::lerConflito(corpo);
    return 0;
}
