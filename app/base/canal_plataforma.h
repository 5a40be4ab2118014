#pragma once
// The app's end of the platform channel. Calls are encoded by the channel codec
// and handed to the runner's messenger; with no runner (tests, or the library
// running alone) every call answers "not implemented".
#include "channel/codec.h"
#include "channel/host_abi.h"

#include <QCoroTask>

namespace velora {

class CanalPlataforma {
public:
    CanalPlataforma() = delete;
    // Installed by the entry point; nullptr removes it.
    static void instalar(const VeloraHost* host);
    [[nodiscard]] static bool instalado();
    // At quit: the channel closes (later calls answer "not implemented") and
    // every call still waiting for the runner is answered "channel-closed"
    // now, so no caller is left suspended when the process ends. A reply the
    // runner sends afterwards finds no one and is dropped.
    static void encerrar();
    // One call, answered once. Undecodable replies count as errors.
    [[nodiscard]] static QCoro::Task<canal::Resposta> invocar(QString metodo, QVariant argumento = {});
    // The same on another of the runner's named channels (its services beside
    // the platform channel, such as the wake lock).
    [[nodiscard]] static QCoro::Task<canal::Resposta> invocarEm(QByteArray nomeCanal, QString metodo,
                                                                QVariant argumento = {});
};

}  // namespace velora
