#include "palco.h"

#include <QTimer>

namespace velora {

void Palco::desligar() {
    if (!desligarRegistado) return;
    auto callback = desligarRegistado;
    if (!janela) {
        // No window to draw frames in (tests without one): the next turn of the
        // event loop stands in for the next frame.
        QTimer::singleShot(0, [callback] { callback(); });
        return;
    }
    // frameSwapped comes from the render thread; queue back to ours, once.
    auto ligacao = std::make_shared<QMetaObject::Connection>();
    *ligacao = QObject::connect(
        janela.data(), &QQuickWindow::frameSwapped, janela.data(),
        [callback, ligacao] {
            // Several frames may have queued before the first one disconnects.
            if (!QObject::disconnect(*ligacao)) return;
            callback();
        },
        Qt::QueuedConnection);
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
