#pragma once
// Keeps the live preview to one player: whoever needs it off (leaving the live
// section, a full-window player, quitting) calls desligar().
#include <QFuture>
#include <QPointer>
#include <QQuickWindow>
#include <chrono>
#include <functional>

namespace velora {

class Palco {
public:
    Palco() = delete;
    // The live section's callback that turns the preview off, or none.
    static inline std::function<void()> desligarRegistado;
    // The window whose frames we wait for (set at start-up).
    static inline QPointer<QQuickWindow> janela;

    // Runs the registered callback once, right after the next frame is drawn.
    // Does not itself ask for a frame. A window that draws no frames (hidden,
    // minimised, not exposed) or none within `esperaFrame` does not hold it:
    // the next turn of the event loop stands in for the frame.
    static void desligar();
    static inline std::chrono::milliseconds esperaFrame{500};  // tests shorten it
    // Ready once a frame has drawn what the interface holds now, under the
    // same rules: a frame that had already taken the scene before this call
    // does not count, and no frame within `esperaFrame` does not hold it.
    [[nodiscard]] static QFuture<void> proximoQuadro();
    // Registration by the live section; removal only if still its own.
    static void registar(std::function<void()> callback, const void* dono);
    static void remover(const void* dono);

private:
    static void depoisDoProximoQuadro(std::function<void()> f);
    static inline const void* s_dono = nullptr;
};

}  // namespace velora
