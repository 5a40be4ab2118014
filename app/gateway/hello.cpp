// The panel hello: does this device have a session?
#include "gateway.h"

#include "brand/brand.h"
#include "base/json_leniente.h"

#include <QJsonObject>

namespace velora {
namespace {

QUrl urlHello(const QString& serial) {
    return QUrl::fromEncoded((Gateway::base() + QStringLiteral("/api/v1/pc/hello?device_id=") + serial +
                              QStringLiteral("&platform=macos"))
                                 .toUtf8());
}

QCoro::Task<http::Resultado> pedirHello(const QString& serial) {
    http::Pedido p;
    p.url = urlHello(serial);
    p.cabecalhos = Gateway::chaveAssinada(p.url);  // fresh signature for every URL
    p.prazo = Gateway::prazo(Gateway::Operacao::Hello);
    p.limite = Gateway::limite(Gateway::Operacao::Hello);
    co_return co_await http::pedir(p);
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

}  // namespace

QCoro::Task<Resultado<void>> Gateway::connect(bool silencioso) {
    const QString serial = co_await deviceSn();
    const auto r = co_await pedirHello(serial);
    if (!r.ok()) co_return falhaLigacao(r.falha());
    const int status = r->status;

    if (status == 404) {
        if (silencioso) co_return Falha::precisaLogin();
        const QString doHardware = co_await snDoHardware();
        if (doHardware == serial || doHardware.endsWith(QStringLiteral("-0000-0000")))
            co_return Falha::precisaLogin();
        // The stored serial is unknown to the panel but the hardware one may be
        // (the file was replaced or came from another machine): recover it.
        const auto rec = co_await pedirHello(doHardware);
        if (!rec.ok()) co_return falhaLigacao(rec.falha());
        if (rec->status != 200) co_return Falha::precisaLogin();
        sn = doHardware;
        gravarSn(doHardware);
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
    token = json::texto(o.value(QStringLiteral("token")));
    nomeConta = json::textoOu(o, QStringLiteral("name"), QStringLiteral("Velora"));

    const std::optional<QJsonValue> brand = marca(o);
    co_await Brand::doServidor(brand);

    const QJsonValue vpn = o.value(QStringLiteral("vpn"));
    const QJsonObject v = vpn.toObject();
    if (vpn.isObject() && v.value(QStringLiteral("active")).isBool() && v.value(QStringLiteral("active")).toBool()) {
        vpnAtiva = true;
        vpnVoucher = json::textoOu(v, QStringLiteral("voucher"), QString());
        vpnModo = json::textoOu(v, QStringLiteral("mode"), QStringLiteral("auto"));
    } else {
        vpnAtiva = false;
    }

    if (!silencioso) {
        event(QStringLiteral("app_open"), dados("sn", serial, "vpn", *vpnAtiva));
    }
    Resultado<void> feito;
    co_return feito;
}

}  // namespace velora
