// Image bytes given to the bounded decoder, at the width a view asks for: an
// image comes out within the pixel bound and at the asked width, or a refusal;
// the header's size is never trusted past the bound.
//
// Input: two bytes of width (0: the natural size), then the image's bytes.
#include "comum.h"

#include "images/descodificacao.h"

#include <QBuffer>

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    if (n < 2) return 0;
    const int largura = (dados[0] << 8 | dados[1]) % 2048;
    QByteArray corpo = fuzz::bytes(dados + 2, n - 2);
    QBuffer fonte(&corpo);
    fonte.open(QIODevice::ReadOnly);
    const auto r = descodificacao::descodificar(&fonte, largura);
    if (!r.ok()) return 0;
    const QImage& imagem = *r;
    EXIGIR(!imagem.isNull());
    EXIGIR(qint64(imagem.width()) * imagem.height() <= descodificacao::kMaximoPixeis);
    if (largura > 0) EXIGIR(imagem.width() <= largura);
    return 0;
}
