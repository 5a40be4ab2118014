// The update check's answer: the offer the settings page and the silent
// download act on.
#include "comum.h"

#include "base/json_leniente.h"
#include "models/oferta_atualizacao.h"

#include <QJsonObject>

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const auto valor = json::ler(fuzz::bytes(dados, n));
    if (!valor || !valor->isObject()) return 0;
    const QJsonObject resposta = valor->toObject();
    const auto oferta = OfertaAtualizacao::deResposta(resposta);
    // An offer only where the answer says so with the boolean true.
    EXIGIR(oferta.has_value() == (resposta.value(QStringLiteral("update")) == QJsonValue(true)));
    if (!oferta) return 0;
    // A digest only where the answer gives one, and the same in the view's map.
    const QJsonValue sha = resposta.value(QStringLiteral("sha256"));
    EXIGIR(oferta->temSha256() == !(sha.isUndefined() || sha.isNull()));
    const QVariantMap mapa = oferta->paraMapa();
    EXIGIR(mapa.contains(QStringLiteral("sha256")) == oferta->temSha256());
    EXIGIR(mapa.value(QStringLiteral("version")).toString() == oferta->version);
    EXIGIR(mapa.value(QStringLiteral("url")).toString() == oferta->url);
    return 0;
}
