#include "sessao_estado.h"

namespace velora {

Sessao* Sessao::instancia() {
    static auto* s = new Sessao;
    return s;
}

Sessao* Sessao::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

CampoSessao& CampoSessao::operator=(std::optional<QString> valor) {
    // A panel that answers without a token, or with "", gives no session: the
    // keep-alive, release and events must not go out with a bare "Bearer ".
    if (qual_ == Qual::Token && valor && valor->isEmpty()) valor.reset();
    if (valor == valor_) return *this;
    const bool tinha = valor_.has_value();
    valor_ = std::move(valor);
    if (qual_ == Qual::NomeConta) {
        emit Sessao::instancia()->contaChanged();
    } else if (tinha != valor_.has_value()) {
        emit Sessao::instancia()->temSessaoChanged();
    }
    return *this;
}

}  // namespace velora
