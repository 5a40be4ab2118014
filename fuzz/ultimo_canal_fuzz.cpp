// "ultimo_canal.json": read without harm, and what is written reads back.
#include "comum.h"

#include "stores/ultimo_canal.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const std::optional<QString> id = UltimoCanal::ler(fuzz::bytes(dados, n));
    if (id) EXIGIR(UltimoCanal::ler(UltimoCanal::codificar(*id)) == id);
    return 0;
}
