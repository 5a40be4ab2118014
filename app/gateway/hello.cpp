// The panel hello: does this device have a session?
#include "gateway.h"

#include "definicoes_vpn.h"
#include "pedido.h"
#include "sessao_estado.h"

#include "base/json_leniente.h"

#include <QJsonObject>
#include <QJsonValue>

namespace velora {
namespace {

// What receives the hello's brand member; a higher layer sets it (the gateway
// knows nothing of the brand). The hello waits for it before going on.
Gateway::ReceptorMarca& receptorMarca() {
    static Gateway::ReceptorMarca receptor;
    return receptor;
}

QByteArray caminhoHello(const QString& serial) {
    return "/api/v1/pc/hello?device_id=" + serial.toUtf8() + "&platform=macos";
}

// Event data, built outside the coroutine (g++ 12 cannot take braced lists inside one).
QVariantMap dados(const char* k1, const QVariant& v1, const char* k2, const QVariant& v2) {
    return {{QString::fromLatin1(k1), v1}, {QString::fromLatin1(k2), v2}};
}

}  // namespace

std::optional<Gateway::RespostaConta> Gateway::lerConta(const QByteArray& corpo) {
    const auto valor = json::ler(corpo);
    if (!valor || !valor->isObject()) return std::nullopt;
    const QJsonObject o = valor->toObject();
    RespostaConta r;
    r.token = json::texto(o.value(QStringLiteral("token")));
    r.nome = json::textoOu(o, QStringLiteral("name"), QStringLiteral("Velora"));
    // Nothing when the answer has no "brand" (the brand step tells the two apart).
    if (o.contains(QStringLiteral("brand"))) r.marca = o.value(QStringLiteral("brand"));
    r.vpn = o.value(QStringLiteral("vpn"));
    return r;
}

void Gateway::aoReceberMarca(ReceptorMarca receptor) { receptorMarca() = std::move(receptor); }

QCoro::Task<Resultado<void>> Gateway::connect(bool silencioso) {
    const QString serial = co_await deviceSn();
    const auto r = co_await pedido::get(caminhoHello(serial), Operacao::Hello, pedido::Cabecalhos::ChaveAssinada);
    if (!r.ok()) co_return falhaLigacao(r.falha());
    const int status = r->status;

    if (status == 404) {
        if (silencioso) co_return Falha::precisaLogin();
        const QString doHardware = co_await snDoHardware();
        if (doHardware == serial || doHardware.endsWith(QStringLiteral("-0000-0000"))) co_return Falha::precisaLogin();
        // The stored serial is unknown to the panel but the hardware one may be
        // (the file was replaced or came from another machine): recover it.
        const auto rec =
            co_await pedido::get(caminhoHello(doHardware), Operacao::Hello, pedido::Cabecalhos::ChaveAssinada);
        if (!rec.ok()) co_return falhaLigacao(rec.falha());
        if (rec->status != 200) co_return Falha::precisaLogin();
        recuperarSn(doHardware);
        auto resultado = co_await connect(true);
        if (resultado.ok()) {
            event(QStringLiteral("sn_recuperado"), dados("de", serial, "para", doHardware));
        }
        co_return resultado;
    }
    if (status != 200) co_return Falha::estado(status, erroStatus(status));

    const std::optional<RespostaConta> conta = lerConta(r->corpoUtf8);
    if (!conta) co_return Falha::formato(erroLigacao(QStringLiteral("resposta inválida do painel")));
    Sessao::definir(conta->token, conta->nome);

    if (receptorMarca()) {
        // A copy: the receiver may be replaced while the hello waits for it.
        const ReceptorMarca receptor = receptorMarca();
        co_await receptor(conta->marca);
    }

    VpnDoPainel::definir(VpnDoPainel::atual().comHello(conta->vpn));

    if (!silencioso) {
        const bool vpnAtiva = *VpnDoPainel::atual().ativa;
        event(QStringLiteral("app_open"), dados("sn", serial, "vpn", vpnAtiva));
    }
    Resultado<void> feito;
    co_return feito;
}

}  // namespace velora
