// Login, the forced-logout marker and the session keep-alive.
#include "gateway.h"

#include "pedido.h"
#include "sessao_estado.h"

#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/json_leniente.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace velora {
namespace {

QVariantMap dadosLogin(const QString& serial) { return {{QStringLiteral("sn"), serial}}; }

// What the visible account label falls back to; a higher layer sets it (the
// brand's name), the gateway knows nothing of the brand.
Gateway::NomeDeRecurso& nomeDeRecurso() {
    static Gateway::NomeDeRecurso nome;
    return nome;
}

}  // namespace

// Signs in with a signed address, as there may be no token yet, and tells three failures apart: no
// answer, a refused login (401) and any other status but 200. Only an answer that parses as an
// account changes the session, so a failed attempt leaves the earlier token and the logout marker
// as they were.
QCoro::Task<Resultado<void>> Gateway::login(QString utilizador, QString password) {
    const QString serial = co_await deviceSn();
    // User name and password are encoded because a raw "&" in a password would begin another
    // parameter. The address must be complete here, since the signature covers it.
    const QByteArray caminho = "/api/v1/pc/login?device_id=" + serial.toUtf8() + "&username=" + componente(utilizador) +
                               "&password=" + componente(password) + "&platform=macos";
    const auto r = co_await pedido::get(caminho, Operacao::Login, pedido::Cabecalhos::ChaveAssinada);
    if (!r.ok()) co_return falhaLigacao(r.falha());
    if (r->status == 401) co_return Falha::estado(401, QStringLiteral("Utilizador ou password errados."));
    if (r->status != 200) co_return Falha::estado(r->status, erroStatus(r->status));
    const std::optional<RespostaConta> conta = lerConta(r->corpoUtf8);
    if (!conta) co_return Falha::formato(erroLigacao(QStringLiteral("resposta inválida do painel")));
    // The session is stored before connect and the login event run, so both find the new token in
    // place.
    Sessao::definir(conta->token, conta->nome);

    setForcedLogout(false);
    // Refreshes token, name, brand and tunnel settings; a failure here does not
    // undo a login that succeeded.
    (void)co_await connect(false);
    event(QStringLiteral("login"), dadosLogin(serial));
    Resultado<void> feito;
    co_return feito;
}

QString Gateway::logoutFlag() { return AppPaths::file(QStringLiteral("logout.flag")); }

// The marker is the file's existence, not its content, so it outlasts a restart.
bool Gateway::forcedLogout() { return QFile::exists(logoutFlag()); }

// Turning it on drops the token even if the marker could not be written. The account name is kept.
void Gateway::setForcedLogout(bool ativo) {
    if (ativo) {
        ficheiro::gravar(logoutFlag(), "1");
        Sessao::largarToken();
    } else if (QFile::exists(logoutFlag())) {
        QFile::remove(logoutFlag());
    }
}

// Ends the session in memory only: no marker is written, so forcedLogout() does not change.
void Gateway::largarSessao() { Sessao::largarToken(); }

// True means the service reported a conflict. False covers no conflict, no token and a failed
// request alike, so it doesn't prove the session is alive.
QCoro::Task<bool> Gateway::heartbeat(bool takeover) {
    if (!token()) co_return false;
    QByteArray corpo = takeover ? QByteArray(R"({"takeover":true})") : QByteArray(R"({"takeover":false})");
    const auto r = co_await pedido::post("/api/v1/heartbeat", std::move(corpo), Operacao::Heartbeat);
    if (!r.ok()) co_return false;
    co_return lerConflito(r->corpoUtf8);
}

// Only a JSON boolean counts: {"conflict":true} gives true, while {"conflict":"true"},
// {"conflict":1} and a body that is not an object give false.
bool Gateway::lerConflito(const QByteArray& corpo) {
    const auto valor = json::ler(corpo);
    if (!valor || !valor->isObject()) return false;
    const QJsonValue conflito = valor->toObject().value(QStringLiteral("conflict"));
    return conflito.isBool() && conflito.toBool();
}

QCoro::Task<> Gateway::releaseSession() {
    if (!token()) co_return;
    co_await pedido::post("/api/v1/release", std::nullopt, Operacao::Release);  // answer and failures ignored
}

void Gateway::aoPrecisarDeNome(NomeDeRecurso nome) { nomeDeRecurso() = std::move(nome); }

// A trimmed account name wins unless it is empty or exactly one of the two generic names, so " Ana
// " shows as "Ana". Otherwise the registered function is called afresh each time, and without one
// the label is empty.
QString Gateway::contaVisivel() {
    const QString nome = nomeConta().value_or(QString()).trimmed();
    if (!nome.isEmpty() && nome != QStringLiteral("Velora PC") && nome != QStringLiteral("Velora")) return nome;
    if (nomeDeRecurso()) return nomeDeRecurso()();
    return QString();
}

}  // namespace velora
