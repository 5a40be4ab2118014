#pragma once
// What a key does on the full-window player, where a jump lands, and the
// clock text of the control bar.
#include <QString>
#include <QtGlobal>

namespace velora::teclas {

enum class Acao { Nenhuma, Pausa, Atras, Frente, MaisVolume, MenosVolume, EcraInteiro, Escape, Mudo };

inline constexpr qint64 kSaltoMs = 10000;
inline constexpr double kPassoVolume = 5;

[[nodiscard]] Acao acao(int tecla);
// Where a jump lands, in milliseconds: 10 s back or forward, never before the
// start; past the end is the engine's business.
[[nodiscard]] qint64 alvoSalto(qint64 posicaoMs, bool atras);
// "m:ss", or "h:mm:ss" when the total reaches an hour.
[[nodiscard]] QString tempo(double segundos, double total);

}  // namespace velora::teclas
