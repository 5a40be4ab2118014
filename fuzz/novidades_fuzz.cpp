// "notif.json": the two marks read without harm, and written marks read back.
#include "comum.h"

#include "notifications/notifications.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    using C = ContentNotifications;
    const C::Marcas marcas = C::ler(fuzz::bytes(dados, n));
    const qint64 visto = marcas.lastSeen.value_or(0);
    const qint64 anunciado = marcas.lastAnnounced.value_or(0);
    EXIGIR(C::ler(C::codificar(visto, anunciado)) == (C::Marcas{visto, anunciado}));
    return 0;
}
