// The platform channel's codec in both directions. Bytes from the other side
// (lengths that lie, unknown tags, deep maps, bytes left over) decode to a
// value or to nothing, never past their end; a decoded value encodes to bytes
// that decode to it again. And any value the codec can carry survives the
// trip: encoded, then decoded, it is the same value.
//
// Input: one byte choosing the direction and shape, then the bytes.
#include "comum.h"

#include "channel/codec.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velora;
using namespace velora::canal;

VELORA_FUZZ_INICIO

namespace {

QVariant valorDe(FuzzedDataProvider& p, int profundidade) {
    switch (p.ConsumeIntegralInRange(0, profundidade < 20 ? 5 : 4)) {
    case 0: return {};
    case 1: return p.ConsumeBool();
    case 2: return QVariant(p.ConsumeIntegral<qint64>());
    case 3:
    case 4: {
        const std::string s = p.ConsumeRandomLengthString(64);
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    default: {
        QVariantMap m;
        const int n = p.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < n && p.remaining_bytes() > 0; ++i) {
            const std::string k = p.ConsumeRandomLengthString(16);
            m.insert(QString::fromUtf8(k.data(), qsizetype(k.size())), valorDe(p, profundidade + 1));
        }
        return m;
    }
    }
}

int profundidade(const QVariant& v) {
    if (v.typeId() != QMetaType::QVariantMap) return 0;
    int p = 0;
    for (const QVariant& x : v.toMap()) p = qMax(p, profundidade(x));
    return p + 1;
}

bool iguais(const Resposta& a, const Resposta& b) {
    return a.tipo == b.tipo && a.valor == b.valor && a.codigo == b.codigo && a.mensagem == b.mensagem &&
           a.detalhes == b.detalhes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    if (n < 1) return 0;
    const QByteArray bytes = fuzz::bytes(dados + 1, n - 1);
    switch (dados[0] % 4) {
    case 0:
        if (const auto v = descodificarValor(bytes)) EXIGIR(descodificarValor(codificarValor(*v)) == v);
        break;
    case 1:
        if (const auto c = descodificarChamada(bytes)) {
            const auto de = descodificarChamada(codificarChamada(*c));
            EXIGIR(de && de->metodo == c->metodo && de->argumento == c->argumento);
        }
        break;
    case 2:
        if (const auto r = descodificarResposta(bytes)) {
            const auto de = descodificarResposta(codificarResposta(*r));
            EXIGIR(de && iguais(*de, *r));
        }
        break;
    default: {
        // From values to bytes and back.
        FuzzedDataProvider p(dados + 1, n - 1);
        const QVariant v = valorDe(p, 0);
        const QByteArray b = codificarValor(v);
        // Only values nested beyond the codec's depth cannot be carried.
        if (b.isEmpty()) {
            EXIGIR(profundidade(v) > 16);
            break;
        }
        EXIGIR(descodificarValor(b) == std::optional<QVariant>(v));
        const Chamada c{QStringLiteral("m"), v};
        const auto dc = descodificarChamada(codificarChamada(c));
        EXIGIR(dc && dc->argumento == v);
        break;
    }
    }
    return 0;
}
