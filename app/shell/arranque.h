#pragma once
// Start-up of the app library, in its fixed order, and what runs once a
// session exists (after a successful hello or login).
#include <QCoroTask>
#include <chrono>
#include <functional>

class QQuickView;

namespace velora {

class Arranque {
public:
    Arranque() = delete;
    // Runs start-up up to showing the app root in the view. Gives false when the
    // build settings are refused (the message went to standard error).
    static bool main(QQuickView* view);
    // Registers the QML modules of every layer, bottom up (they are static
    // libraries, so nothing registers them by itself). Start-up calls it; so
    // do the benchmarks that build screens of their own.
    static void registarModulosQml();
    // An update is ready at start-up: installs it, reopening the app after the
    // swap. True when the swap script took over (after a short wait, so that
    // it finds the process ending) and this process must end now.
    static QCoro::Task<bool> deveSairAposInstalar();
    static inline std::chrono::milliseconds esperaAntesDeSair{400};  // tests shorten it
    // Ends the process after a handed-over install; unset, it ends with code 0.
    // Tests replace it.
    static inline std::function<void()> terminarProcesso;
    // After a successful hello or login: arm the VPN failsafe (waits), then
    // start the new-content refresh without waiting.
    static QCoro::Task<> aposSessao();
    // The exit preparation, run when the system asks the app to quit.
    static QCoro::Task<> prepararSaida();
    // Releases the session (bounded by esperaLibertacao) and forgets the token.
    static QCoro::Task<> libertarSessaoAoSair();
    static inline std::chrono::milliseconds esperaLibertacao{2000};  // tests shorten it
    // Releases the live preview and lets two frames pass.
    static QCoro::Task<> largarLeitorAntesDeSair();
};

}  // namespace velora
