#pragma once
// The one way tests set the gateway's state by hand: a session token, an
// account name, the tunnel settings, every time-out shrunk, and a stand-in for
// the hardware identifier. Test builds only; the app writes this state through
// its operations alone.
#ifdef VELORA_TEST_SEAMS
#include "definicoes_vpn.h"

#include <QString>
#include <QCoroTask>
#include <functional>
#include <optional>

namespace velora {

struct TesteGateway {
    TesteGateway() = delete;
    static void definirToken(std::optional<QString> token);
    static void definirNomeConta(std::optional<QString> nome);
    static void definirVpn(DefinicoesVpn definicoes);
    // Every time-out multiplied by this (1 by default).
    static void definirEscalaPrazos(double escala);
    // Gives the platform identifier or nothing in place of the hardware layer;
    // none puts the hardware layer back.
    static void definirFonteHardware(std::function<QCoro::Task<std::optional<QString>>()> fonte);
};

}  // namespace velora
#endif
