#pragma once
// Requests with the session headers whose status is not looked at: the guide,
// details and resume operations read the body whatever the status, and the
// keep-alive, release, event and resume saves post and read at most the body.
#include "gateway.h"

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace velora::sessao {

// The answer to GET <gateway base URL><caminho>, or none on a failure (a
// refused redirect and an answer past the operation's bound included).
[[nodiscard]] QCoro::Task<std::optional<http::Resposta>> get(QByteArray caminho, Gateway::Operacao op);
// Its body as JSON, or none on a failure or a body that is not JSON.
[[nodiscard]] QCoro::Task<std::optional<QJsonValue>> getJson(QByteArray caminho, Gateway::Operacao op);

// POST to <gateway base URL><caminho>: a JSON body (Content-Type
// application/json) or, without one, an empty body. None on a failure.
QCoro::Task<std::optional<http::Resposta>> post(QByteArray caminho, std::optional<QByteArray> corpoJson,
                                                Gateway::Operacao op);

}  // namespace velora::sessao
