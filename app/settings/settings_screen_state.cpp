/*
 * Runs the settings page's slow work as coroutines that start from the constructor or a button and
 * report through properties, dialogs and the message strip. An update goes from check to
 * showUpdate to download, each step starting the next without waiting for it. The page can be
 * destroyed during a wait, so each coroutine holds a QPointer to it and tests that before touching
 * members again.
 */
#include "settings_screen_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"
#include "updater/updater.h"
#include "velora/build_settings.h"
#include "vpn/mac_vpn.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace velora {

// The read is not waited for: serie shows "…" until the number arrives and serieChanged is
// emitted.
SettingsScreenState::SettingsScreenState(QObject* parent) : QObject(parent) { lerSerie(); }

QCoro::Task<> SettingsScreenState::lerSerie() {
    QPointer<SettingsScreenState> self(this);
    const QString sn = co_await Gateway::deviceSn();
    if (!self) co_return;
    m_serie = sn;
    emit serieChanged();
}

QString SettingsScreenState::versao() { return QString::fromLatin1(config::appVersion); }

QString SettingsScreenState::sistema() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

void SettingsScreenState::setAProcurar(bool v) {
    if (m_aProcurar == v) return;
    m_aProcurar = v;
    emit aProcurarChanged();
}

void SettingsScreenState::copiar(const QString& texto, const QString& confirmacao) {
    QGuiApplication::clipboard()->setText(texto);
    snack(confirmacao);
}

void SettingsScreenState::snack(const QString& texto) {
    // The message strip shows one at a time: a new one replaces the one showing.
    Navegacao::mensagem(texto);
}

QCoro::Task<> SettingsScreenState::check() {
    // A second press during a check ends here; the flag is set before the first wait, so two
    // checks cannot overlap.
    if (m_aProcurar) co_return;
    QPointer<SettingsScreenState> self(this);
    setAProcurar(true);
    const std::optional<OfertaAtualizacao> oferta = co_await Gateway::checkUpdate();
    if (!self) co_return;
    setAProcurar(false);
    if (!oferta) {
        snack(QStringLiteral("Já tens a versão mais recente."));
        co_return;
    }
    // This coroutine ends while the dialog is still open, so the offer is passed by value: a
    // reference to the local one would dangle.
    showUpdate(*oferta);
}

Dialogo SettingsScreenState::dialogoAtualizacao(const OfertaAtualizacao& oferta) {
    Dialogo d;
    d.tipo = Dialogo::Tipo::Atualizacao;
    d.titulo = QStringLiteral("Atualização ") + oferta.version;
    d.corpo = oferta.notes.isEmpty() ? QStringLiteral("Há uma nova versão disponível.") : oferta.notes;
    return d;
}

QCoro::Task<> SettingsScreenState::showUpdate(OfertaAtualizacao oferta) {
    QPointer<SettingsScreenState> self(this);
    const std::optional<bool> atualizar = co_await Navegacao::dialogo(dialogoAtualizacao(oferta));
    // A dialog closed without an answer gives an empty optional, which counts as a no.
    if (!self || !atualizar.value_or(false)) co_return;
    // Not waited for: the dialog is closed and the page stays usable.
    download(oferta);
}

QCoro::Task<> SettingsScreenState::download(OfertaAtualizacao oferta) {
    QPointer<SettingsScreenState> self(this);
    snack(QStringLiteral("A transferir a atualização…"));
    const std::optional<QString> falha = co_await Updater::descarregar(oferta);
    // Closed meanwhile: the download went on, but nobody is told.
    if (!self) co_return;
    if (falha) {
        snack(*falha);
        co_return;
    }
    snack(QStringLiteral("Atualização pronta. O instalador vai abrir ao fechar a app."));
}

Dialogo SettingsScreenState::dialogoTerminarSessao() {
    Dialogo d;
    d.tipo = Dialogo::Tipo::TerminarSessao;
    d.titulo = QStringLiteral("Terminar sessão");
    d.corpo = QStringLiteral("Vais voltar ao ecrã de entrada para pôr outra conta. Queres continuar?");
    return d;
}

QCoro::Task<> SettingsScreenState::logout() {
    QPointer<SettingsScreenState> self(this);
    const std::optional<bool> confirmado = co_await Navegacao::dialogo(dialogoTerminarSessao());
    if (!self || !confirmado.value_or(false)) co_return;
    co_await MacVpn::down();
    // Set before the page is tested, so a confirmed sign-out is recorded even if the page went
    // while the tunnel was closing; only the navigation is then skipped.
    Gateway::setForcedLogout(true);
    if (!self) co_return;
    // Nothing stays beneath the login page: the home page goes too, which
    // stops its heartbeat and releases the session.
    Navegacao::substituirTudo(Navegacao::Pagina::Login);
}

}  // namespace velora
