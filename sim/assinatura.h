#pragma once
// The request signature of the signed key headers: "X-VL-Ts" holds the time in
// decimal seconds, "X-VL-Sig" the lower-case hex HMAC-SHA-256 (key: the signing
// secret) of "<ts>.<path>[?<query>]", path and query as written on the wire.

#include "pedido.h"

#include <QByteArray>
#include <QString>

namespace velora::sim {

[[nodiscard]] QByteArray assinatura(const QByteArray& segredo, qint64 ts, const QString& alvo);

// Empty text when the request carries a valid, fresh signature; otherwise why not.
// A timestamp more than toleranciaS seconds away from agora is stale.
[[nodiscard]] QString verificarAssinatura(const Pedido& p, const QByteArray& segredo, qint64 agora, qint64 toleranciaS);

}  // namespace velora::sim
