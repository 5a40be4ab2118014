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

// Time-out and answer bound of every request of the app, in one place. The
// bounds are what each answer can legitimately carry with a wide margin:
// account and session answers are a few hundred bytes (a brand object at
// most a few kilobytes); guides and details of a long series some hundreds of
// kilobytes. The whole-body proxy call (Gateway::xt) may be asked for a whole
// listing, about 50 MB for the largest catalogue known; listings read in
// pieces are bounded by their elements instead (listagem.h).
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
struct Prazo {
    Gateway::Operacao op;
    std::chrono::milliseconds ms;
    qint64 bytes;
};
constexpr Prazo kPrazos[] = {
    {Gateway::Operacao::Hello, 20s, 256 * KiB},        {Gateway::Operacao::Login, 25s, 256 * KiB},
    {Gateway::Operacao::Heartbeat, 12s, 256 * KiB},    {Gateway::Operacao::Release, 8s, 256 * KiB},
    {Gateway::Operacao::Xt, 25s, 64 * MiB},            {Gateway::Operacao::NowNext, 15s, 1 * MiB},
    {Gateway::Operacao::DayEpg, 20s, 8 * MiB},         {Gateway::Operacao::CatchupUrl, 15s, 256 * KiB},
    {Gateway::Operacao::VodInfo, 20s, 8 * MiB},        {Gateway::Operacao::SeriesInfo, 20s, 8 * MiB},
    {Gateway::Operacao::Temporadas, 25s, 8 * MiB},     {Gateway::Operacao::Event, 12s, 256 * KiB},
    {Gateway::Operacao::PerfilAtivo, 12s, 256 * KiB},  {Gateway::Operacao::RetomaDe, 12s, 256 * KiB},
    {Gateway::Operacao::GuardarRetoma, 12s, 256 * KiB}, {Gateway::Operacao::CheckUpdate, 15s, 256 * KiB},
    {Gateway::Operacao::Sports, 12s, 1 * MiB},         {Gateway::Operacao::VpnAlloc, 15s, 256 * KiB},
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

qint64 Gateway::limite(Operacao op) {
    for (const auto& p : kPrazos)
        if (p.op == op) return p.bytes;
    return http::Pedido().limite;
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

Falha Gateway::falhaXt(int status) {
    return Falha::estado(status, QStringLiteral("HTTP %1").arg(status));
}

QCoro::Task<Resultado<QJsonArray>> Gateway::xt(QString action, Params params) {
    QByteArray alvo = base().toUtf8() + "/api/v1/xt?action=" + action.toUtf8();
    for (const auto& [chave, valor] : params) alvo += '&' + chave.toUtf8() + '=' + componente(valor);
    http::Pedido p;
    p.url = QUrl::fromEncoded(alvo);
    p.cabecalhos = h();
    p.prazo = prazo(Operacao::Xt);
    p.limite = limite(Operacao::Xt);
    const auto r = co_await http::pedir(p);
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    if (r->status != 200) {
        Falha f = falhaXt(r->status);
        co_return f;
    }
    const auto valor = json::ler(r->corpoUtf8);
    if (!valor) {
        Falha f = Falha::formato(QStringLiteral("resposta que não é JSON"));
        co_return f;
    }
    QJsonArray lista;
    if (valor->isArray()) lista = valor->toArray();
    co_return lista;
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
    Gateway::listagensInteiras.clear();
});
}  // namespace

}  // namespace velora
