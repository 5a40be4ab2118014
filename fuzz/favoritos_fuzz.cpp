// "favs.json": whatever the file holds reads without harm, and what the store
// writes from it reads back as the same favourites (a restart keeps them).
#include "comum.h"

#include "stores/favorites.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QList<Favorites::Entrada> lidos = Favorites::ler(fuzz::bytes(dados, n));
    const QByteArray escrito = Favorites::codificar(lidos);
    EXIGIR(Favorites::ler(escrito) == lidos);
    return 0;
}
