/*
 * Sends the typed name and password to the gateway and, once the session work is done, replaces
 * the page with home; a refusal ends as error text with the form free again.
 */
#include "login_screen_state.h"

#include "arranque.h"
#include "gateway/gateway.h"
#include "base/navegacao.h"

#include <QPointer>

namespace velora {

LoginScreenState::LoginScreenState(QObject* parent) : QObject(parent) { lerSerie(); }

QCoro::Task<> LoginScreenState::lerSerie() {
    QPointer<LoginScreenState> self(this);
    const QString serial = co_await Gateway::deviceSn();
    // The page may be gone before the serial arrives.
    if (!self) co_return;
    m_serie = serial;
    emit mudou();
}

void LoginScreenState::setOculta(bool v) {
    if (v == m_oculta) return;
    m_oculta = v;
    emit mudou();
}

QCoro::Task<> LoginScreenState::entrar() {
    QPointer<LoginScreenState> self(this);
    // Both ends are trimmed, the password's too, so a password of spaces alone counts as empty and
    // the gateway is not asked.
    const QString utilizador = m_utilizador.trimmed();
    const QString password = m_password.trimmed();
    if (utilizador.isEmpty() || password.isEmpty()) {
        m_erro = QStringLiteral("Preenche o utilizador e a password.");
        emit mudou();
        co_return;
    }
    m_aEntrar = true;
    m_erro.reset();
    emit mudou();

    const auto resultado = co_await Gateway::login(utilizador, password);
    if (!self) co_return;
    if (resultado.ok()) {
        co_await Arranque::aposSessao();
        // aEntrar stays true until the page is gone.
        if (self) Navegacao::substituir(Navegacao::Pagina::Home);
        co_return;
    }
    m_aEntrar = false;
    m_erro = resultado.erro();
    emit mudou();
}

}  // namespace velora
