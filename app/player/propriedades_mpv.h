#pragma once
// Every libmpv property the player mirrors, named once. The enum value is the
// observation's reply id, so a change event finds its entry without a lookup
// by name.
#include <mpv/client.h>

#include <cstdint>
#include <span>

namespace velora {

enum class PropMpv : std::uint64_t {
    Posicao = 1,    // "time-pos", seconds
    Duracao,        // "duration", seconds
    Pausa,          // "pause"
    Volume,         // "volume", 0 to 100 (the engine allows more; we never set more)
    Faixas,         // "track-list"
    FaixaAudio,     // "aid": a track id, "auto" or "no"
    FaixaLegendas,  // "sid"
    Ocioso,         // "idle-active": nothing loaded
    ACarregar,      // "paused-for-cache": waiting for the network
};

struct DefinicaoProp {
    PropMpv prop;
    const char* nome;
    mpv_format formato;
};

[[nodiscard]] std::span<const DefinicaoProp> propriedadesObservadas();
[[nodiscard]] const char* nomeMpv(PropMpv prop);

}  // namespace velora
