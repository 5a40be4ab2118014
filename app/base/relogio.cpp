/*
 * Reads the time from a replaceable source; the registered reset empties it, which brings back the
 * system clock.
 */
#include "relogio.h"

#include "reinicio.h"

#include <QDateTime>

namespace velora {
namespace {
[[maybe_unused]] const bool registado = Reinicio::registar([] { Relogio::fonte = nullptr; });
}  // namespace

qint64 Relogio::agora() { return fonte ? fonte() : QDateTime::currentSecsSinceEpoch(); }

}  // namespace velora
