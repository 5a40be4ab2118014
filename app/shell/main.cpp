// The app library's one entry point, called by the runner.
#include "arranque.h"
#include "base/canal_plataforma.h"
#include "base/ciclo_de_vida.h"
#include "base/ecra_acordado.h"
#include "base/rede.h"
#include "channel/host_abi.h"
#include "gateway/listagem.h"

#include <QCoreApplication>
#include <QQuickView>
#include <cstdio>

namespace {

void pedirSaida(void*, void (*podeSair)(void*), void* ctx) {
    velora::CicloDeVida::pedirSaida([podeSair, ctx] { podeSair(ctx); });
}

}  // namespace

extern "C" Q_DECL_EXPORT int velora_app_main(const VeloraHost* host, VeloraAppHooks* hooks) {
    if (!host || host->abiVersion != VELORA_HOST_ABI_VERSION || !host->window) {
        std::fprintf(stderr, "Velora: runner incompatível com esta biblioteca.\n");
        return 3;
    }
    velora::CanalPlataforma::instalar(host);
    // When the event loop stops, after the exit preparation: what still waits
    // on the network or on the runner (a heartbeat sent meanwhile, the media
    // controls' standing call) is answered now, so its coroutine ends instead
    // of being abandoned with the process (a listing still being read too).
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        // The session was released in the exit preparation: nothing more goes out.
        velora::Rede::encerrar();
        // The listings' workers first: a coroutine resumed below may end its
        // reading, which must then not wait for a worker.
        velora::LeituraEmFundo::encerrarTodas();
        // Coroutines resume through queued events, and the loop has stopped: a
        // listing's result through its future's, the rest through queued calls.
        // One resumed may send a request of its own (a section's next listing),
        // which ends at once: a few rounds, until nothing is left open.
        for (int ronda = 0; ronda < 5; ++ronda) {
            velora::Rede::abortarPedidos();
            velora::CanalPlataforma::encerrar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (!velora::Rede::haPedidosAbertos()) break;
        }
    });
    if (hooks) {
        hooks->requestExit = &pedirSaida;
        hooks->appCtx = nullptr;
    }
    // The wake lock's app side registers before start-up; without it the app
    // still starts, and says so.
    if (!velora::EcraAcordado::registar())
        std::printf("Velora: aviso: o bloqueio de suspensão do ecrã não ficou registado.\n");
    return velora::Arranque::main(static_cast<QQuickView*>(host->window)) ? 0 : 2;
}
