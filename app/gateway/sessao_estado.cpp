#include "sessao_estado.h"
#include "teste_gateway.h"

#include "base/reinicio.h"

namespace velora {
namespace {

std::optional<QString> tokenAtual;
std::optional<QString> nomeAtual;

}  // namespace

Sessao* Sessao::instancia() {
    static auto* s = new Sessao;
    return s;
}

Sessao* Sessao::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

const std::optional<QString>& Sessao::token() { return tokenAtual; }
const std::optional<QString>& Sessao::nomeConta() { return nomeAtual; }

void Sessao::definirToken(std::optional<QString> token) {
    // A panel that answers without a token, or with "", gives no session: the
    // keep-alive, release and events must not go out with a bare "Bearer ".
    if (token && token->isEmpty()) token.reset();
    if (token == tokenAtual) return;
    const bool tinha = tokenAtual.has_value();
    tokenAtual = std::move(token);
    if (tinha != tokenAtual.has_value()) emit instancia()->temSessaoChanged();
}

void Sessao::definirNomeConta(std::optional<QString> nome) {
    if (nome == nomeAtual) return;
    nomeAtual = std::move(nome);
    emit instancia()->contaChanged();
}

void Sessao::definir(std::optional<QString> token, std::optional<QString> nome) {
    definirToken(std::move(token));
    definirNomeConta(std::move(nome));
}

const std::optional<QString>& Gateway::token() { return Sessao::token(); }
const std::optional<QString>& Gateway::nomeConta() { return Sessao::nomeConta(); }

void Sessao::esquecer() {
    definirToken(std::nullopt);
    definirNomeConta(std::nullopt);
}

// Tests run many flows in one process: the session is forgotten between them,
// and its observers hear of it as of any other change.
const bool Sessao::registado = Reinicio::registar(&Sessao::esquecer);

#ifdef VELORA_TEST_SEAMS
void TesteGateway::definirToken(std::optional<QString> token) { Sessao::definirToken(std::move(token)); }
void TesteGateway::definirNomeConta(std::optional<QString> nome) { Sessao::definirNomeConta(std::move(nome)); }
#endif

}  // namespace velora
