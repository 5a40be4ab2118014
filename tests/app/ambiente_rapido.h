#pragma once
// Ambiente whose simulator stops at once: the client's kept-alive connections
// are dropped first (otherwise the simulator waits about a second for them to
// go idle, which adds up over tables of cases).
#include "ambiente.h"
#include "brand/rede.h"

#include <QNetworkAccessManager>

namespace velora::teste {

struct AmbienteRapido : Ambiente {
    ~AmbienteRapido() { RedeImagens::gestor()->clearConnectionCache(); }
};

}  // namespace velora::teste
