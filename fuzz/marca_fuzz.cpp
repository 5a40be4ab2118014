// "brand.json" (and the hello's brand object, read by the same rules): any
// content reads without harm, the texts drawn from it are cut whole, and what
// is written reads back to the same file.
#include "comum.h"

#include "brand/brand.h"

using namespace velora;

VELORA_FUZZ_INICIO

namespace {

void esquecer() {
    Brand::nome.reset();
    Brand::acento.reset();
    Brand::logo.reset();
    Brand::logoOk.reset();
    Brand::suporte.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    esquecer();
    if (!Brand::aplicarFicheiro(fuzz::bytes(dados, n))) return 0;
    // Drawn: the text itself, or its start followed by an ellipsis.
    for (const auto& [texto, noEcra] : {std::pair{Brand::nomeOuProduto(), Brand::nomeNoEcra()},
                                        std::pair{Brand::suporte.value_or(QString()), Brand::suporteNoEcra()}}) {
        if (noEcra == texto) continue;
        EXIGIR(noEcra.endsWith(QStringLiteral("…")));
        EXIGIR(texto.startsWith(noEcra.chopped(1)));
    }
    EXIGIR(!Brand::inicial().isEmpty());

    const QByteArray escrito = Brand::conteudo();
    const auto nome = Brand::nome;
    const auto logo = Brand::logo;
    const auto logoOk = Brand::logoOk;
    const auto suporte = Brand::suporte;
    esquecer();
    EXIGIR(Brand::aplicarFicheiro(escrito));
    EXIGIR(Brand::conteudo() == escrito);
    EXIGIR(Brand::nome == nome && Brand::logo == logo && Brand::logoOk == logoOk && Brand::suporte == suporte);
    return 0;
}
