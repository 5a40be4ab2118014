#pragma once
// A caller's way to give up work it started and no longer wants (a listing
// whose screen has failed meanwhile): the request is aborted and whatever
// reads its answer stops. Copies share one state. Used on the user-interface
// thread only. A default-constructed one can never be cancelled.
#include <functional>
#include <memory>
#include <vector>

namespace velora {

class Cancelamento {
public:
    Cancelamento() = default;
    [[nodiscard]] static Cancelamento novo() {
        Cancelamento c;
        c.d = std::make_shared<Estado>();
        return c;
    }

    // Runs every reaction once; later calls do nothing.
    void cancelar() {
        if (!d || d->pedido) return;
        d->pedido = true;
        auto reacoes = std::move(d->reacoes);
        for (auto& f : reacoes) f();
    }
    [[nodiscard]] bool pedido() const { return d && d->pedido; }
    // What to do on cancelling (at once when it was already cancelled).
    void aoCancelar(std::function<void()> f) {
        if (!d) return;
        if (d->pedido) f();
        else d->reacoes.push_back(std::move(f));
    }

private:
    struct Estado {
        bool pedido = false;
        std::vector<std::function<void()>> reacoes;
    };
    std::shared_ptr<Estado> d;
};

}  // namespace velora
