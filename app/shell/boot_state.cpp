/*
 * Runs the boot flow as one coroutine: it clears the last error, goes to the login at once after a
 * forced logout, and otherwise lets the gateway's answer choose between home, login and an error
 * shown on this page.
 */
#include "boot_state.h"

#include "arranque.h"
#include "gateway/gateway.h"
#include "base/navegacao.h"
#include "base/fases_arranque.h"

#include <QPointer>

namespace velora {

BootState::BootState(QObject* parent) : QObject(parent) {}

void BootState::definirErro(std::optional<QString> erro) {
    if (erro == m_erro) return;
    m_erro = std::move(erro);
    emit erroChanged();
}

QCoro::Task<> BootState::correr() {
    QPointer<BootState> self(this);
    definirErro(std::nullopt);
    if (Gateway::forcedLogout()) {
        toLogin();
        co_return;
    }
    fases_arranque::marcar("hello-pedido");
    const auto resultado = co_await Gateway::connect(false);
    fases_arranque::marcar("hello-respondido");
    // The page may have been destroyed during the wait, so no member is touched before this check.
    if (!self) co_return;
    if (resultado.ok()) {
        co_await Arranque::aposSessao();
        fases_arranque::marcar("sessao-pronta");
        // The session work waits as well, hence the second check.
        if (self) toHome();
    } else if (resultado.tipo() == Falha::Tipo::PrecisaLogin) {
        toLogin();
    } else {
        definirErro(resultado.erro());
    }
}

void BootState::toHome() { Navegacao::substituir(Navegacao::Pagina::Home); }
void BootState::toLogin() { Navegacao::substituir(Navegacao::Pagina::Login); }

}  // namespace velora
