#include "gateway.h"

#include "base/definicoes.h"
#include "base/json_leniente.h"
#include "base/reinicio.h"
#include "base/relogio.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace velora {
namespace {

using namespace std::chrono_literals;

// Time-out of every request of the app, in one place.
struct Prazo {
    Gateway::Operacao op;
    std::chrono::milliseconds ms;
};
constexpr Prazo kPrazos[] = {
    {Gateway::Operacao::Hello, 20s},      {Gateway::Operacao::Login, 25s},
    {Gateway::Operacao::Heartbeat, 12s},  {Gateway::Operacao::Release, 8s},
    {Gateway::Operacao::Xt, 25s},         {Gateway::Operacao::NowNext, 15s},
    {Gateway::Operacao::DayEpg, 20s},     {Gateway::Operacao::CatchupUrl, 15s},
    {Gateway::Operacao::VodInfo, 20s},    {Gateway::Operacao::SeriesInfo, 20s},
    {Gateway::Operacao::Temporadas, 25s}, {Gateway::Operacao::Event, 12s},
    {Gateway::Operacao::PerfilAtivo, 12s}, {Gateway::Operacao::RetomaDe, 12s},
    {Gateway::Operacao::GuardarRetoma, 12s}, {Gateway::Operacao::CheckUpdate, 15s},
    {Gateway::Operacao::Sports, 12s},     {Gateway::Operacao::VpnAlloc, 15s},
};

const QStringList kMarcadores = {QStringLiteral("..."), QStringLiteral("POR_PREENCHER"),
                                 QStringLiteral("build-validation-only"), QStringLiteral("test"),
                                 QStringLiteral("dummy")};

}  // namespace

std::chrono::milliseconds Gateway::prazo(Operacao op) {
    for (const auto& p : kPrazos) {
        if (p.op == op) {
            return std::chrono::milliseconds(qMax<qint64>(1, qint64(double(p.ms.count()) * escalaPrazos)));
        }
    }
    return 20s;
}

namespace {
// A base URL the app can reach: https with a host that is not a placeholder.
bool urlUtil(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    const QString host = u.host().toLower();
    return u.isValid() && u.scheme() == QLatin1String("https") && !host.isEmpty() &&
           host != QLatin1String("invalid") && !host.endsWith(QLatin1String(".invalid"));
}
}  // namespace

void Gateway::verificarSegredos(const QString& chave, const QString& segredo, const QString& url) {
    if (kMarcadores.contains(chave) || kMarcadores.contains(segredo) || !urlUtil(url)) {
        throw ErroEstado(
            "Segredos Velora em falta ou inválidos. Compilar assim:\n"
            "    cmake --preset release -DVELORA_GATEWAY_URL=https://... -DVELORA_GATEWAY_KEY=... "
            "-DVL_SIGNING_SECRET=... && cmake --build --preset release\n"
            "Os valores estão no gestor de passwords, nunca no código.");
    }
}

void Gateway::exigirSegredos() {
    const auto& d = Definicoes::atual();
    verificarSegredos(d.gatewayKey, d.signingSecret, d.gatewayUrl);
}

QString Gateway::base() { return Definicoes::atual().gatewayUrl; }

http::Cabecalhos Gateway::h() {
    return {{"X-Api-Key", Definicoes::atual().gatewayKey.toUtf8()},
            {"Authorization", "Bearer " + token.value_or(QString()).toUtf8()}};
}

QString Gateway::assinatura(const QString& mensagem) {
    return QString::fromLatin1(QMessageAuthenticationCode::hash(mensagem.toUtf8(),
                                                                Definicoes::atual().signingSecret.toUtf8(),
                                                                QCryptographicHash::Sha256)
                                   .toHex());
}

http::Cabecalhos Gateway::assina(const QUrl& url) {
    const qint64 agora = Relogio::agora();
    const QString ts = QString::number(agora);
    // Exactly the path and query that go on the request line.
    QString alvo = url.path(QUrl::FullyEncoded);
    if (url.hasQuery()) alvo += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return {{"X-VL-Ts", ts.toLatin1()},
            {"X-VL-Sig", assinatura(ts + QLatin1Char('.') + alvo).toLatin1()}};
}

http::Cabecalhos Gateway::chaveAssinada(const QUrl& url) { return soChave() + assina(url); }

http::Cabecalhos Gateway::soChave() { return {{"X-Api-Key", Definicoes::atual().gatewayKey.toUtf8()}}; }

QByteArray Gateway::componente(const QString& valor) {
    // Form encoding of a query value: unreserved characters stay, space is "+",
    // everything else (including "+", "&" and "=") is percent-encoded.
    return QUrl::toPercentEncoding(valor, " ").replace(' ', '+');
}

QString Gateway::erroStatus(int status) {
    return QStringLiteral("O painel respondeu %1.").arg(status);
}

QString Gateway::erroLigacao(const QString& erro) {
    return QStringLiteral("Sem ligação ao painel (%1).").arg(erro);
}

Falha Gateway::falhaLigacao(const Falha& falha) {
    Falha f = falha;
    f.texto = erroLigacao(falha.texto);
    return f;
}

QCoro::Task<QJsonArray> Gateway::xt(QString action, Params params) {
    QByteArray alvo = base().toUtf8() + "/api/v1/xt?action=" + action.toUtf8();
    for (const auto& [chave, valor] : params) alvo += '&' + chave.toUtf8() + '=' + componente(valor);
    http::Pedido p;
    p.url = QUrl::fromEncoded(alvo);
    p.cabecalhos = h();
    p.prazo = prazo(Operacao::Xt);
    const auto r = co_await http::pedir(p);
    if (!r.ok()) throw ErroGateway(r.erro.toStdString());
    if (r.resposta->status != 200) throw ErroGateway("HTTP " + std::to_string(r.resposta->status));
    const auto valor = json::ler(r.resposta->corpoUtf8);
    if (!valor) throw ErroGateway("resposta que não é JSON");
    co_return valor->isArray() ? valor->toArray() : QJsonArray{};
}

namespace {
// Tests run many flows in one process: the state is forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] {
    Gateway::token.reset();
    Gateway::nomeConta.reset();
    Gateway::sn.reset();
    Gateway::vpnAtiva.reset();
    Gateway::vpnVoucher.reset();
    Gateway::vpnModo.reset();
    Gateway::epgCache.clear();
    Gateway::perfil.reset();
});
}  // namespace

}  // namespace velora
