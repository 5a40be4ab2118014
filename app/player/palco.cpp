#include "palco.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <utility>

namespace velora {

void Palco::desligar() {
    if (!desligarRegistado) return;
    auto callback = desligarRegistado;
    if (!janela || !janela->isExposed()) {
        // No window drawing frames (tests without one, or a window hidden or
        // minimised, as when quitting from the dock): the next turn of the
        // event loop stands in for the next frame.
        QTimer::singleShot(0, [callback] { callback(); });
        return;
    }
    // Whichever comes first, the frame or the fallback, runs the callback once;
    // the fallback timer lives until then.
    auto* reserva = new QTimer;
    reserva->setSingleShot(true);
    const QPointer<QTimer> r(reserva);
    auto feito = std::make_shared<bool>(false);
    auto ligacao = std::make_shared<QMetaObject::Connection>();
    const auto correr = [callback, feito, ligacao, r] {
        if (std::exchange(*feito, true)) return;
        QObject::disconnect(*ligacao);
        if (r) r->deleteLater();
        callback();
    };
    // frameSwapped comes from the render thread; queue back to ours.
    *ligacao = QObject::connect(janela.data(), &QQuickWindow::frameSwapped, janela.data(), correr,
                                Qt::QueuedConnection);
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
