// The update check.
#include "gateway.h"

#include "base/json_leniente.h"
#include "pedido.h"

#include <velora/build_settings.h>

namespace velora {

QString Gateway::plataforma() {
#ifdef Q_OS_MACOS
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QCoro::Task<std::optional<OfertaAtualizacao>> Gateway::checkUpdate() {
    const QString id = co_await machineId();
    // The identifier is encoded like every other value of a query: one with
    // "&", "#" or a blank must not change which parameters the service reads.
    const QByteArray caminho = "/api/v1/pc/update?device_id=" + componente(id) +
                               "&version=" + componente(QString::fromLatin1(config::appVersion)) +
                               "&platform=" + componente(plataforma());
    const auto r = co_await pedido::get(caminho, Operacao::CheckUpdate, pedido::Cabecalhos::SoChave);
    if (!r.ok() || r->status != 200) co_return std::nullopt;
    const auto valor = json::ler(r->corpoUtf8);
    if (!valor || !valor->isObject()) co_return std::nullopt;
    co_return OfertaAtualizacao::deResposta(valor->toObject());
}

}  // namespace velora
