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

    // Whether a preview may start now: the live section is the one shown and
    // no full-window player is open. A preview nobody sees would still be
    // heard, so a channel chosen by itself meanwhile (the first list arriving
    // late) is selected without one.
    [[nodiscard]] static bool previaPermitida() { return s_diretoVisivel && s_leitoresInteiros == 0; }
    // The home page tells which section is shown; full-window players say
    // when they open and close.
    static void setDiretoVisivel(bool visivel) { s_diretoVisivel = visivel; }
    static void leitorInteiroAberto() { ++s_leitoresInteiros; }
    static void leitorInteiroFechado();

private:
    static void depoisDoProximoQuadro(std::function<void()> f);
    static inline const void* s_dono = nullptr;
    static inline bool s_diretoVisivel = true;
    static inline int s_leitoresInteiros = 0;
    friend struct PalcoReinicio;
};

}  // namespace velora
