#pragma once
// A one-shot delayed call that can be cancelled. Stores that write after a
// quiet period (Som) create theirs through `fabrica`, which tests replace to
// fire the call by hand instead of waiting.
#include <chrono>
#include <functional>
#include <memory>

namespace velora {

class Atraso {
public:
    virtual ~Atraso() = default;
    // Cancels a call that was scheduled and not run yet.
    virtual void cancelar() = 0;

    // Runs `acao` once after `espera` on the user-interface thread.
    using Fabrica =
        std::function<std::unique_ptr<Atraso>(std::chrono::milliseconds espera, std::function<void()> acao)>;
    [[nodiscard]] static std::unique_ptr<Atraso> criar(std::chrono::milliseconds espera, std::function<void()> acao);
    // Unset: a QTimer.
    static inline Fabrica fabrica;
};

}  // namespace velora
