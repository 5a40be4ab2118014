#pragma once
// GET requests with the session headers whose status is not looked at: the
// guide, details and resume operations all read the body whatever the status.
#include "gateway.h"

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace velora::sessao {

// The answer to GET <gateway base URL><caminho>, or none on a failure.
[[nodiscard]] QCoro::Task<std::optional<http::Resposta>> get(QByteArray caminho, Gateway::Operacao op);
// Its body as JSON, or none on a failure or a body that is not JSON.
[[nodiscard]] QCoro::Task<std::optional<QJsonValue>> getJson(QByteArray caminho, Gateway::Operacao op);

}  // namespace velora::sessao
