/*
 * Builds a gateway request from the base URL, the session headers and the operation's time-out and
 * bound, sends it, and turns a failed exchange into an empty optional. An answer with status 404
 * still comes back as an answer, so a caller that cares must check the status itself.
 */
#include "pedido_sessao.h"

#include "base/json_leniente.h"

#include <QUrl>

namespace velora::sessao {

QCoro::Task<std::optional<http::Resposta>> get(QByteArray caminho, Gateway::Operacao op) {
    http::Pedido p;
    // The path must already be percent-encoded, since it is joined to the base as raw bytes and
    // parsed as an encoded URL.
    p.url = QUrl::fromEncoded(Gateway::base().toUtf8() + caminho);
    p.cabecalhos = Gateway::h();
    p.prazo = Gateway::prazo(op);
    p.limite = Gateway::limite(op);
    auto r = co_await http::pedir(p);
    if (!r.ok()) co_return std::nullopt;
    http::Resposta resposta = std::move(r).valor();
    co_return resposta;
}

QCoro::Task<std::optional<QJsonValue>> getJson(QByteArray caminho, Gateway::Operacao op) {
    const auto r = co_await get(std::move(caminho), op);
    // No answer ends here; an error page that is valid JSON still reaches the caller.
    if (!r) co_return std::nullopt;
    co_return json::ler(r->corpoUtf8);
}

QCoro::Task<std::optional<http::Resposta>> post(QByteArray caminho, std::optional<QByteArray> corpoJson,
                                                Gateway::Operacao op) {
    http::Pedido p;
    p.metodo = "POST";
    p.url = QUrl::fromEncoded(Gateway::base().toUtf8() + caminho);
    p.cabecalhos = Gateway::h();
    if (corpoJson) {
        p.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        p.corpo = std::move(*corpoJson);
    } else {
        p.corpo = QByteArray();
    }
    p.prazo = Gateway::prazo(op);
    p.limite = Gateway::limite(op);
    auto r = co_await http::pedir(p);
    if (!r.ok()) co_return std::nullopt;
    http::Resposta resposta = std::move(r).valor();
    co_return resposta;
}

}  // namespace velora::sessao
