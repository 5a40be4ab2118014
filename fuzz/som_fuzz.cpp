// "som.json": any content gives a volume from 0 to 100 or none, and a volume
// written reads back exactly.
#include "comum.h"

#include "stores/som.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const std::optional<double> volume = Som::ler(fuzz::bytes(dados, n));
    if (!volume) return 0;
    EXIGIR(*volume >= 0.0 && *volume <= 100.0);
    EXIGIR(Som::ler(Som::codificar(*volume)) == volume);
    return 0;
}
