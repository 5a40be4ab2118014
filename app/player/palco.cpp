#include "palco.h"

#include "base/reinicio.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace velora {

struct PalcoReinicio {
    static void reiniciar() {
        Palco::s_diretoVisivel = true;
        Palco::s_leitoresInteiros = 0;
        Palco::esperaFrame = std::chrono::milliseconds(500);
    }
};

namespace {
[[maybe_unused]] const bool registado = Reinicio::registar(&PalcoReinicio::reiniciar);
}  // namespace

void Palco::leitorInteiroFechado() {
    if (s_leitoresInteiros > 0) --s_leitoresInteiros;
}

void Palco::desligar() {
    if (!desligarRegistado) return;
    depoisDoProximoQuadro(desligarRegistado);
}

QFuture<void> Palco::proximoQuadro() {
    auto promessa = std::make_shared<QPromise<void>>();
    promessa->start();
    depoisDoProximoQuadro([promessa] { promessa->finish(); });
    return promessa->future();
}

void Palco::depoisDoProximoQuadro(std::function<void()> f) {
    if (!janela || !janela->isExposed()) {
        // No window drawing frames (tests without one, or a window hidden or
        // minimised, as when quitting from the dock): the next turn of the
        // event loop stands in for the next frame.
        QTimer::singleShot(0, [f] { f(); });
        return;
    }
    // Whichever comes first, the frame or the fallback, runs f once; the
    // fallback timer lives until then.
    auto* reserva = new QTimer;
    reserva->setSingleShot(true);
    const QPointer<QTimer> r(reserva);
    auto feito = std::make_shared<bool>(false);
    // The frame must have been synchronised after this call: one already
    // being drawn shows the interface as it was. Synchronisation runs on the
    // render thread while this thread waits, hence the atomic.
    auto sincronizado = std::make_shared<std::atomic<bool>>(false);
    auto ligacoes = std::make_shared<std::array<QMetaObject::Connection, 2>>();
    const auto correr = [f, feito, ligacoes, r] {
        if (std::exchange(*feito, true)) return;
        for (const auto& l : *ligacoes) QObject::disconnect(l);
        if (r) r->deleteLater();
        f();
    };
    (*ligacoes)[0] = QObject::connect(
        janela.data(), &QQuickWindow::afterSynchronizing, janela.data(), [sincronizado] { sincronizado->store(true); },
        Qt::DirectConnection);
    // frameSwapped comes from the render thread: the flag is read there, for
    // that frame, and the work is queued back to ours.
    QQuickWindow* w = janela.data();
    (*ligacoes)[1] = QObject::connect(
        w, &QQuickWindow::frameSwapped, w,
        [w, sincronizado, correr] {
            if (sincronizado->load()) QMetaObject::invokeMethod(w, correr, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QObject::connect(reserva, &QTimer::timeout, reserva, correr);
    reserva->start(esperaFrame);
}

void Palco::registar(std::function<void()> callback, const void* dono) {
    desligarRegistado = std::move(callback);
    s_dono = dono;
}

void Palco::remover(const void* dono) {
    if (s_dono != dono) return;
    desligarRegistado = nullptr;
    s_dono = nullptr;
}

}  // namespace velora
