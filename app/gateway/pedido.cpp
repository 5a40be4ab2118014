// Signed requests, their header sets, time-outs and answer bounds.
#include "pedido.h"
#include "teste_gateway.h"

#include "base/definicoes.h"
#include "base/json_leniente.h"
#include "base/relogio.h"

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
    {Gateway::Operacao::Hello, 20s, 256 * KiB},
    {Gateway::Operacao::Login, 25s, 256 * KiB},
    {Gateway::Operacao::Heartbeat, 12s, 256 * KiB},
    {Gateway::Operacao::Release, 8s, 256 * KiB},
    {Gateway::Operacao::Xt, 25s, 64 * MiB},
    {Gateway::Operacao::NowNext, 15s, 1 * MiB},
    {Gateway::Operacao::DayEpg, 20s, 8 * MiB},
    {Gateway::Operacao::CatchupUrl, 15s, 256 * KiB},
    {Gateway::Operacao::VodInfo, 20s, 8 * MiB},
    {Gateway::Operacao::SeriesInfo, 20s, 8 * MiB},
    {Gateway::Operacao::Temporadas, 25s, 8 * MiB},
    {Gateway::Operacao::Event, 12s, 256 * KiB},
    {Gateway::Operacao::PerfilAtivo, 12s, 256 * KiB},
    {Gateway::Operacao::RetomaDe, 12s, 256 * KiB},
    {Gateway::Operacao::GuardarRetoma, 12s, 256 * KiB},
    {Gateway::Operacao::CheckUpdate, 15s, 256 * KiB},
    {Gateway::Operacao::Sports, 12s, 1 * MiB},
    {Gateway::Operacao::VpnAlloc, 15s, 256 * KiB},
};

// Tests shrink every time-out by this factor (TesteGateway), so that no test
// waits through a real one.
double escalaPrazos = 1.0;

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

http::Cabecalhos Gateway::h() {
    return {{"X-Api-Key", Definicoes::atual().gatewayKey.toUtf8()},
            {"Authorization", "Bearer " + token().value_or(QString()).toUtf8()}};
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
    return {{"X-VL-Ts", ts.toLatin1()}, {"X-VL-Sig", assinatura(ts + QLatin1Char('.') + alvo).toLatin1()}};
}

http::Cabecalhos Gateway::chaveAssinada(const QUrl& url) { return soChave() + assina(url); }

http::Cabecalhos Gateway::soChave() { return {{"X-Api-Key", Definicoes::atual().gatewayKey.toUtf8()}}; }

QByteArray Gateway::componente(const QString& valor, Codificacao codificacao) {
    // Letters, digits and "-._~" are never encoded. A query value in form
    // encoding has space as "+" and everything else percent-encoded ("+", "&"
    // and "=" included); a URI component keeps "!*'()" as well and has space
    // as %20.
    if (codificacao == Codificacao::ComponenteUri) return QUrl::toPercentEncoding(valor, "!*'()");
    return QUrl::toPercentEncoding(valor, " ").replace(' ', '+');
}

namespace pedido {

http::Pedido montar(QByteArrayView caminho, Gateway::Operacao op, Cabecalhos cabecalhos, QByteArray metodo,
                    std::optional<QByteArray> corpoJson) {
    http::Pedido p;
    p.metodo = std::move(metodo);
    p.url = QUrl::fromEncoded(Gateway::base().toUtf8().append(caminho));
    switch (cabecalhos) {
    case Cabecalhos::Sessao: p.cabecalhos = Gateway::h(); break;
    // A fresh signature for every address: a request sent again is signed again.
    case Cabecalhos::ChaveAssinada: p.cabecalhos = Gateway::chaveAssinada(p.url); break;
    case Cabecalhos::SoChave: p.cabecalhos = Gateway::soChave(); break;
    }
    if (corpoJson) {
        p.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        p.corpo = std::move(*corpoJson);
    } else if (p.metodo == "POST") {
        p.corpo = QByteArray();
    }
    p.prazo = Gateway::prazo(op);
    p.limite = Gateway::limite(op);
    return p;
}

QCoro::Task<http::Resultado> get(QByteArray caminho, Gateway::Operacao op, Cabecalhos cabecalhos) {
    http::Pedido p = montar(caminho, op, cabecalhos);
    co_return co_await http::pedir(std::move(p));
}

QCoro::Task<http::Resultado> post(QByteArray caminho, std::optional<QByteArray> corpoJson, Gateway::Operacao op) {
    http::Pedido p = montar(caminho, op, Cabecalhos::Sessao, QByteArray("POST"), std::move(corpoJson));
    co_return co_await http::pedir(std::move(p));
}

QCoro::Task<std::optional<QJsonValue>> getJson(QByteArray caminho, Gateway::Operacao op) {
    const auto r = co_await get(std::move(caminho), op);
    if (!r.ok()) co_return std::nullopt;
    co_return json::ler(r->corpoUtf8);
}

}  // namespace pedido

#ifdef VELORA_TEST_SEAMS
void TesteGateway::definirEscalaPrazos(double escala) { escalaPrazos = escala; }
#endif

}  // namespace velora
