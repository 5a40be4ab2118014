// Football results for this device.
#include "gateway.h"

#include "base/json_leniente.h"

#include <QUrl>

namespace velora {

QCoro::Task<Resultado<QJsonArray>> Gateway::sports() {
    const QString serial = co_await deviceSn();
    http::Pedido p;
    p.url = QUrl::fromEncoded(base().toUtf8() + QByteArrayLiteral("/api/v1/sports?sn=") + componente(serial));
    p.cabecalhos = soChave();
    p.prazo = prazo(Operacao::Sports);
    p.limite = limite(Operacao::Sports);
    const auto r = co_await http::pedir(p);
    if (!r.ok()) co_return r.falha();
    if (r->status != 200) co_return Falha::estado(r->status, QStringLiteral("HTTP %1").arg(r->status));
    const auto valor = json::ler(r->corpoUtf8);
    if (!valor) co_return Falha::formato(QStringLiteral("resposta inválida"));
    const QJsonValue jogos = valor->toObject().value(QStringLiteral("jogos"));
    if (!valor->isObject() || !jogos.isArray()) co_return Falha::formato(QStringLiteral("resposta inesperada"));
    QJsonArray lista = jogos.toArray();
    co_return lista;
}

}  // namespace velora
