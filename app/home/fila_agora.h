#pragma once
// The queue of the channel rows' now-on-air requests. A list of 50 000
// channels flicked from top to bottom creates and drops thousands of rows in
// a second: each row asks for its channel, but only a few requests are in
// flight at once, the newest asked go first (the rows the viewer is looking
// at now), and a row that goes away before its request was sent sends none.
// Answers already cached by the gateway client come back at once.
#include "models/epg_entry.h"

#include <QString>
#include <functional>
#include <memory>

namespace velora {

class FilaAgora {
public:
    FilaAgora() = delete;
    using Resposta = std::function<void(const NowNext&)>;
    // Held by the asker: dropping it withdraws the request (unsent) or its
    // answer (in flight).
    using Bilhete = std::shared_ptr<Resposta>;

    // Asks for a channel's programme on air. A cached answer is given before
    // this returns (and no ticket); otherwise the answer comes later, on the
    // user-interface thread, while the ticket lives.
    [[nodiscard]] static Bilhete pedir(const QString& canalId, Resposta resposta);

    static inline int maximoEmVoo = 4;
    // For the benchmark and the tests: requests sent since the last reset.
    [[nodiscard]] static int enviados();
    static void reiniciar();
};

}  // namespace velora
