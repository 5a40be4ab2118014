#pragma once
// The one way a gateway request is made: the address under the gateway base
// URL, the header set, the operation's time-out and answer bound, and the
// exchange's failure as a value. Every operation of the gateway builds its
// requests here.
#include "gateway.h"

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace velora::pedido {

// Which headers go with a request.
enum class Cabecalhos {
    Sessao,         // "X-Api-Key" and "Authorization: Bearer <token>"
    ChaveAssinada,  // "X-Api-Key" and the signature of this very address
    SoChave,        // "X-Api-Key" alone
};

// A request to <gateway base URL><caminho> (path and query, already encoded).
// A JSON body sets "Content-Type: application/json"; a POST without one sends
// an empty body.
[[nodiscard]] http::Pedido montar(QByteArrayView caminho, Gateway::Operacao op,
                                  Cabecalhos cabecalhos = Cabecalhos::Sessao, QByteArray metodo = "GET",
                                  std::optional<QByteArray> corpoJson = std::nullopt);

// The answer whatever its status, or the failure of the exchange.
[[nodiscard]] QCoro::Task<http::Resultado> get(QByteArray caminho, Gateway::Operacao op,
                                               Cabecalhos cabecalhos = Cabecalhos::Sessao);
QCoro::Task<http::Resultado> post(QByteArray caminho, std::optional<QByteArray> corpoJson, Gateway::Operacao op);

// The body of a GET with the session headers as JSON, whatever the status, or
// none on a failure or a body that is not JSON (the guide, details and resume
// reads, which never fail).
[[nodiscard]] QCoro::Task<std::optional<QJsonValue>> getJson(QByteArray caminho, Gateway::Operacao op);

}  // namespace velora::pedido
