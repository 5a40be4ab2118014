// Football results for this device.
#include "gateway.h"

#include "base/json_leniente.h"
#include "pedido.h"

namespace velora {

QCoro::Task<Resultado<QJsonArray>> Gateway::sports() {
    const QString serial = co_await deviceSn();
    const auto r =
        co_await pedido::get("/api/v1/sports?sn=" + componente(serial), Operacao::Sports, pedido::Cabecalhos::SoChave);
    if (!r.ok()) co_return r.falha();
    if (r->status != 200) co_return falhaXt(r->status);
    co_return lerSports(r->corpoUtf8);
}

// An empty list and a wrong shape stay apart: {"jogos": []} succeeds with no results, while {} or
// a top-level list fails.
Resultado<QJsonArray> Gateway::lerSports(const QByteArray& corpo) {
    const auto valor = json::ler(corpo);
    if (!valor) return Falha::formato(QStringLiteral("resposta inválida"));
    // toObject gives an empty object for any other JSON, so reading the member before the isObject
    // test is harmless.
    const QJsonValue jogos = valor->toObject().value(QStringLiteral("jogos"));
    if (!valor->isObject() || !jogos.isArray()) return Falha::formato(QStringLiteral("resposta inesperada"));
    return jogos.toArray();
}

}  // namespace velora
