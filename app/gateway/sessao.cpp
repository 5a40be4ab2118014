// Login, the forced-logout marker and the session keep-alive.
#include "gateway.h"

#include "brand/brand.h"
#include "base/json_leniente.h"
#include "pedido_sessao.h"
#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace velora {
namespace {
QVariantMap dadosLogin(const QString& serial) { return {{QStringLiteral("sn"), serial}}; }
}  // namespace

QCoro::Task<Resultado<void>> Gateway::login(QString utilizador, QString password) {
    const QString serial = co_await deviceSn();
    http::Pedido p;
    p.url = QUrl::fromEncoded(base().toUtf8() + "/api/v1/pc/login?device_id=" + serial.toUtf8() +
                              "&username=" + componente(utilizador) + "&password=" + componente(password) +
                              "&platform=macos");
    p.cabecalhos = chaveAssinada(p.url);
    p.prazo = prazo(Operacao::Login);
    p.limite = limite(Operacao::Login);
    const auto r = co_await http::pedir(p);
    if (!r.ok()) co_return falhaLigacao(r.falha());
    if (r->status == 401) co_return Falha::estado(401, QStringLiteral("Utilizador ou password errados."));
    if (r->status != 200) co_return Falha::estado(r->status, erroStatus(r->status));
    const auto valor = json::ler(r->corpoUtf8);
    if (!valor || !valor->isObject())
        co_return Falha::formato(erroLigacao(QStringLiteral("resposta inválida do painel")));
    const QJsonObject o = valor->toObject();
    token = json::texto(o.value(QStringLiteral("token")));
    nomeConta = json::textoOu(o, QStringLiteral("name"), QStringLiteral("Velora"));

    setForcedLogout(false);
    // Refreshes token, name, brand and tunnel settings; a failure here does not
    // undo a login that succeeded.
    (void)co_await connect(false);
    event(QStringLiteral("login"), dadosLogin(serial));
    Resultado<void> feito;
    co_return feito;
}

QString Gateway::logoutFlag() { return AppPaths::file(QStringLiteral("logout.flag")); }

bool Gateway::forcedLogout() { return QFile::exists(logoutFlag()); }

void Gateway::setForcedLogout(bool ativo) {
    if (ativo) {
        ficheiro::gravar(logoutFlag(), "1");
        token.reset();
    } else if (QFile::exists(logoutFlag())) {
        QFile::remove(logoutFlag());
    }
}

QCoro::Task<bool> Gateway::heartbeat(bool takeover) {
    if (!token) co_return false;
    QByteArray corpo = takeover ? QByteArray(R"({"takeover":true})") : QByteArray(R"({"takeover":false})");
    const auto r = co_await sessao::post("/api/v1/heartbeat", std::move(corpo), Operacao::Heartbeat);
    if (!r) co_return false;
    const auto valor = json::ler(r->corpoUtf8);
    if (!valor || !valor->isObject()) co_return false;
    const QJsonValue conflito = valor->toObject().value(QStringLiteral("conflict"));
    co_return conflito.isBool() && conflito.toBool();
}

QCoro::Task<> Gateway::releaseSession() {
    if (!token) co_return;
    co_await sessao::post("/api/v1/release", std::nullopt, Operacao::Release);  // answer and failures ignored
}

QString Gateway::contaVisivel() {
    const QString nome = nomeConta.value_or(QString()).trimmed();
    if (!nome.isEmpty() && nome != QStringLiteral("Velora PC") && nome != QStringLiteral("Velora")) return nome;
    return Brand::nomeNoEcra();
}

}  // namespace velora
