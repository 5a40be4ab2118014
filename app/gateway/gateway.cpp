/*
 * Checks the build settings, words the standard failures and makes the generic catalogue proxy
 * call. exigirSegredos passes the current settings to verificarSegredos, which throws on a
 * placeholder or an unusable address. xt builds its path with caminhoXt, sends it through the
 * shared request helper and turns each way it can go wrong into a Falha, so callers get a result
 * and not an exception for a failed exchange.
 */
#include "gateway.h"

#include "base/definicoes.h"
#include "base/json_leniente.h"
#include "pedido.h"

#include <QUrl>

namespace velora {
namespace {

// Compared as whole strings, case included: "test" is refused, a longer key that contains it is
// not.
const QStringList kMarcadores = {QStringLiteral("..."), QStringLiteral("POR_PREENCHER"),
                                 QStringLiteral("build-validation-only"), QStringLiteral("test"),
                                 QStringLiteral("dummy")};

// A base URL the app can reach: https with a host that is not a placeholder.
bool urlUtil(const QString& url) {
    // Strict parsing makes a malformed address invalid where the tolerant mode would try to repair
    // it.
    const QUrl u(url, QUrl::StrictMode);
    const QString host = u.host().toLower();
    return u.isValid() && u.scheme() == QLatin1String("https") && !host.isEmpty() && host != QLatin1String("invalid") &&
           !host.endsWith(QLatin1String(".invalid"));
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

QString Gateway::erroStatus(int status) { return QStringLiteral("O painel respondeu %1.").arg(status); }

QString Gateway::erroLigacao(const QString& erro) { return QStringLiteral("Sem ligação ao painel (%1).").arg(erro); }

// Works on a copy, so the kind and any other field survive and only the text changes.
Falha Gateway::falhaLigacao(const Falha& falha) {
    Falha f = falha;
    f.texto = erroLigacao(falha.texto);
    return f;
}

Falha Gateway::falhaXt(int status) { return Falha::estado(status, QStringLiteral("HTTP %1").arg(status)); }

// Only the values are encoded. The action and the parameter names go in as given, so they must
// already be fit for a query: category_id with "a&b" becomes "&category_id=a%26b".
QByteArray Gateway::caminhoXt(const QString& action, const Params& params) {
    QByteArray caminho = "/api/v1/xt?action=" + action.toUtf8();
    for (const auto& [chave, valor] : params) caminho += '&' + chave.toUtf8() + '=' + componente(valor);
    return caminho;
}

QCoro::Task<Resultado<QJsonArray>> Gateway::xt(QString action, Params params) {
    const auto r = co_await pedido::get(caminhoXt(action, params), Operacao::Xt);
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    // Checked before the body is read, so an error page is reported by its status and not as bad
    // JSON.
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

}  // namespace velora
