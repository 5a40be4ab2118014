// The resume answers: the configuration's active profile and a saved position.
#include "comum.h"

#include "base/json_leniente.h"
#include "gateway/gateway.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const auto valor = json::ler(fuzz::bytes(dados, n));
    if (!valor) return 0;
    // The profile goes into every resume key: never empty, never padded.
    const QString perfil = Gateway::lerPerfil(*valor);
    EXIGIR(!perfil.isEmpty() && perfil == perfil.trimmed());
    // Only positions past the first ten seconds resume.
    if (const auto posicao = Gateway::lerRetoma(*valor)) EXIGIR(*posicao > 10000);
    return 0;
}
