/*
 * Turns the answer of an update check into a typed offer, and that offer into a plain map for
 * views. Only the "update" flag decides whether there is an offer; the other fields are read
 * leniently as text.
 */
#include "oferta_atualizacao.h"

#include "base/json_leniente.h"

#include <QVariantMap>

namespace velora {

namespace {

// A value's text form, with null and missing written "null" as the service's
// own client writes them.
QString textoOuNull(const QJsonObject& o, const QString& chave) {
    if (json::ausente(o, chave)) return QStringLiteral("null");
    return json::texto(o.value(chave));
}

}  // namespace

std::optional<OfertaAtualizacao> OfertaAtualizacao::deResposta(const QJsonObject& resposta) {
    const QJsonValue update = resposta.value(QStringLiteral("update"));
    // A text "true" or a number 1 is not a JSON boolean, so neither gives an offer.
    if (!update.isBool() || !update.toBool()) return std::nullopt;
    OfertaAtualizacao o;
    o.version = textoOuNull(resposta, QStringLiteral("version"));
    o.url = textoOuNull(resposta, QStringLiteral("url"));
    o.notes = json::textoOu(resposta, QStringLiteral("notes"));
    // Left unset rather than "null", so that paraMapa can omit the key.
    if (!json::ausente(resposta, QStringLiteral("sha256")))
        o.sha256 = json::texto(resposta.value(QStringLiteral("sha256")));
    return o;
}

QVariantMap OfertaAtualizacao::paraMapa() const {
    QVariantMap m{{QStringLiteral("version"), version}, {QStringLiteral("url"), url}, {QStringLiteral("notes"), notes}};
    if (sha256) m.insert(QStringLiteral("sha256"), *sha256);
    return m;
}

}  // namespace velora
