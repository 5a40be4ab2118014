#pragma once
// The playback volume, kept across players and restarts in "som.json" of the
// support folder. A change is kept in memory at once and written 700 ms after
// the last of a burst (dragging the slider writes once), or at once when a
// player closes. Static only: one store per process.
#include "atraso.h"

#include <QString>

#include <chrono>
#include <memory>

namespace velora {

class Som {
public:
    Som() = delete;

    static constexpr double kOmissao = 70.0;  // before "som.json" has ever been written
    static constexpr std::chrono::milliseconds kQuietude{700};

    // Reads "som.json"; anything but a number under "vol" keeps the default.
    static void carregar();
    // A change reported by the player: mutes and changes under 0.5 are not kept.
    static void guardar(double volume);
    // Writes the file now and drops any pending write.
    static void gravarJa();
    [[nodiscard]] static QString ficheiro();

    static inline double volume = kOmissao;  // 0 to 100
    static inline std::unique_ptr<Atraso> pendente;

    static void reiniciarParaTestes();
};

}  // namespace velora
