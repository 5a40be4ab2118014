// The catalogue listing reader against Qt's own reading of the same bytes: the
// same items (or categories) in the same order, or both refuse the body. The
// reader is fed in pieces cut where the input says, as a body arrives from
// the network, and the pieces must give what the whole body gives.
//
// Input: one byte choosing the shape and the kind, one byte the piece size
// (0: the whole body at once), then the body.
#include "comum.h"

#include "base/json_leniente.h"
#include "gateway/listagem.h"
#include "models/xt_item.h"

#include <QJsonArray>

using namespace velora;

VELORA_FUZZ_INICIO

namespace {

// What Qt's reading gives: none when the body is refused.
std::optional<ResultadoListagem> porQt(LeitorListagem::Forma forma, const QString& kind, const QByteArray& corpo) {
    const auto valor = json::ler(corpo);
    if (!valor) return std::nullopt;
    ResultadoListagem r;
    if (!valor->isArray()) return r;  // JSON, but not a list: an empty list
    for (const QJsonValue& e : valor->toArray()) {
        if (!e.isObject()) return std::nullopt;
        if (forma == LeitorListagem::Forma::Itens) r.itens.append(XtItem::fromJson(kind, e.toObject()));
        else r.categorias.append(XtCat::fromJson(e.toObject()));
    }
    return r;
}

ResultadoListagem emPartes(LeitorListagem::Forma forma, const QString& kind, const QByteArray& corpo, int passo) {
    LeitorListagem leitor(forma, kind);
    for (qsizetype i = 0; i < corpo.size(); i += passo) {
        // A reader that refused the body is not given the rest, as in the app.
        if (!leitor.acrescentar(QByteArrayView(corpo).sliced(i, qMin<qsizetype>(passo, corpo.size() - i)))) break;
    }
    return leitor.terminar();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    if (n < 2) return 0;
    const auto forma = (dados[0] & 1) ? LeitorListagem::Forma::Categorias : LeitorListagem::Forma::Itens;
    static const QString kinds[] = {QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("series")};
    const QString& kind = kinds[(dados[0] >> 1) % 3];
    const int passo = dados[1];
    const QByteArray corpo = fuzz::bytes(dados + 2, n - 2);

    const ResultadoListagem inteiro = LeitorListagem::ler(forma, kind, corpo);
    const std::optional<ResultadoListagem> qt = porQt(forma, kind, corpo);
    EXIGIR(inteiro.ok() == qt.has_value());
    if (qt) {
        EXIGIR(inteiro.itens == qt->itens);
        EXIGIR(inteiro.categorias == qt->categorias);
    }
    if (passo > 0) {
        const ResultadoListagem partes = emPartes(forma, kind, corpo, passo);
        EXIGIR(partes.ok() == inteiro.ok());
        EXIGIR(partes.itens == inteiro.itens);
        EXIGIR(partes.categorias == inteiro.categorias);
    }
    return 0;
}
