// The panel hello: does this device have a session?
#include "gateway.h"

#include "definicoes_vpn.h"
#include "pedido.h"
#include "sessao_estado.h"

#include "base/json_leniente.h"

#include <QJsonObject>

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

// The hello's "brand" member, or nothing when the answer has none (the brand
// step tells the two apart).
std::optional<QJsonValue> marca(const QJsonObject& o) {
    if (!o.contains(QStringLiteral("brand"))) return std::nullopt;
    return o.value(QStringLiteral("brand"));
}

// The "vpn" member over the settings held so far: only an object whose
// "active" is the boolean true turns the tunnel on; anything else turns it off
// and leaves the voucher and mode as they were.
DefinicoesVpn lerVpn(const QJsonObject& o, DefinicoesVpn definicoes) {
    const QJsonValue vpn = o.value(QStringLiteral("vpn"));
    const QJsonObject v = vpn.toObject();
    if (vpn.isObject() && v.value(QStringLiteral("active")).isBool() && v.value(QStringLiteral("active")).toBool()) {
        definicoes.ativa = true;
        definicoes.voucher = json::textoOu(v, QStringLiteral("voucher"), QString());
        definicoes.modo = json::textoOu(v, QStringLiteral("mode"), QStringLiteral("auto"));
    } else {
        definicoes.ativa = false;
    }
    return definicoes;
}

}  // namespace

void Gateway::aoReceberMarca(ReceptorMarca receptor) { receptorMarca() = std::move(receptor); }

QCoro::Task<Resultado<void>> Gateway::connect(bool silencioso) {
    const QString serial = co_await deviceSn();
    const auto r = co_await pedido::get(caminhoHello(serial), Operacao::Hello, pedido::Cabecalhos::ChaveAssinada);
    if (!r.ok()) co_return falhaLigacao(r.falha());
    const int status = r->status;

    if (status == 404) {
        if (silencioso) co_return Falha::precisaLogin();
        const QString doHardware = co_await snDoHardware();
        if (doHardware == serial || doHardware.endsWith(QStringLiteral("-0000-0000")))
            co_return Falha::precisaLogin();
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

    const auto valor = json::ler(r->corpoUtf8);
    if (!valor || !valor->isObject())
        co_return Falha::formato(erroLigacao(QStringLiteral("resposta inválida do painel")));
    const QJsonObject o = valor->toObject();
    Sessao::definir(json::texto(o.value(QStringLiteral("token"))),
                    json::textoOu(o, QStringLiteral("name"), QStringLiteral("Velora")));

    const std::optional<QJsonValue> brand = marca(o);
    if (receptorMarca()) {
        // A copy: the receiver may be replaced while the hello waits for it.
        const ReceptorMarca receptor = receptorMarca();
        co_await receptor(brand);
    }

    VpnDoPainel::definir(lerVpn(o, VpnDoPainel::atual()));

    if (!silencioso) {
        const bool vpnAtiva = *VpnDoPainel::atual().ativa;
        event(QStringLiteral("app_open"), dados("sn", serial, "vpn", vpnAtiva));
    }
    Resultado<void> feito;
    co_return feito;
}

}  // namespace velora
