#pragma once
// The simulator embedded in the benchmark's own process, with a viewer whose
// device is registered, and the gateway settings and trusted CA pointed at it.
#include "base/definicoes.h"
#include "base/rede.h"
#include "gateway/gateway.h"
#include "gateway/teste_gateway.h"
#include "sim/simulador.h"

namespace velora::bench {

// Adds the viewer "ana", registers a device for her (its token is the
// gateway's) and points the gateway settings and trusted CA at `s`, which has
// started.
inline void ligarAoSimulador(sim::Simulador& s) {
    s.servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("x"), QStringLiteral("Ana"));
    TesteGateway::definirToken(
        s.servico().registarDispositivo(QStringLiteral("MAC-0A1B-2C3D-4E5F"), QStringLiteral("ana")));
    Definicoes d = Definicoes::atual();
    d.gatewayUrl = s.urlBase();
    Definicoes::substituirParaTestes(d);
    Rede::confiarCa(s.caPem());
}

}  // namespace velora::bench
