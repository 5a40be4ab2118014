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
    co_return co_await http::pedir(p);
}

// Event data, built outside the coroutine (g++ 12 cannot take braced lists inside one).
QVariantMap dados(const char* k1, const QVariant& v1, const char* k2, const QVariant& v2) {
    return {{QString::fromLatin1(k1), v1}, {QString::fromLatin1(k2), v2}};
}

}  // namespace

QCoro::Task<std::optional<QString>> Gateway::connect(bool silencioso) {
    const QString serial = co_await deviceSn();
    const auto r = co_await pedirHello(serial);
    if (!r.ok()) co_return erroLigacao(r.erro);
    const int status = r.resposta->status;

    if (status == 404) {
        if (silencioso) co_return QStringLiteral("NEEDS_LOGIN");
        const QString doHardware = co_await snDoHardware();
        if (doHardware == serial || doHardware.endsWith(QStringLiteral("-0000-0000")))
            co_return QStringLiteral("NEEDS_LOGIN");
        // The stored serial is unknown to the panel but the hardware one may be
        // (the file was replaced or came from another machine): recover it.
        const auto rec = co_await pedirHello(doHardware);
        if (!rec.ok()) co_return erroLigacao(rec.erro);
        if (rec.resposta->status != 200) co_return QStringLiteral("NEEDS_LOGIN");
        sn = doHardware;
        gravarSn(doHardware);
        const auto resultado = co_await connect(true);
        if (!resultado) {
            event(QStringLiteral("sn_recuperado"), dados("de", serial, "para", doHardware));
        }
        co_return resultado;
    }
    if (status != 200) co_return erroStatus(status);

    const auto valor = json::ler(r.resposta->corpoUtf8);
    if (!valor || !valor->isObject()) co_return erroLigacao(QStringLiteral("resposta inválida do painel"));
    const QJsonObject o = valor->toObject();
    token = json::texto(o.value(QStringLiteral("token")));
    nomeConta = json::textoOu(o, QStringLiteral("name"), QStringLiteral("Velora"));

    co_await Brand::doServidor(o.contains(QStringLiteral("brand"))
                                   ? std::optional<QJsonValue>(o.value(QStringLiteral("brand")))
                                   : std::nullopt);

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
    co_return std::nullopt;
}

}  // namespace velora
