#include "home_screen_state.h"
#include "base/reinicio.h"

#include "base/ciclo_de_vida.h"

#include "gateway/gateway.h"
#include "gateway/sessao_estado.h"
#include "notifications/notifications.h"
#include "player/palco.h"
#include "updater/updater.h"
#include "base/mac_platform.h"
#include "base/navegacao.h"

#include <QCoreApplication>
#include <QDateTime>

namespace velora {

namespace {
// Tests shorten the beat and replace the process's end; each test starts from these.
[[maybe_unused]] const bool seamsRepostos = Reinicio::registar([] {
    HomeScreenState::periodo = std::chrono::milliseconds(45000);
    HomeScreenState::terminarProcesso = nullptr;
});
}  // namespace
namespace {
// The one-session dialog: title, body and its two buttons in order.
QVariantMap dialogoConflito() {
    return {
        {QStringLiteral("titulo"), QStringLiteral("O serviço está ligado noutro equipamento")},
        {QStringLiteral("corpo"),
         QStringLiteral("Esta conta só pode estar a ser usada num sítio de cada vez.\n\n"
                        "Fecha a aplicação no outro equipamento para continuares aqui, ou escolhe "
                        "\"Usar aqui\" para passar a sessão para este computador.")},
        {QStringLiteral("botoes"),
         QVariantList{QVariantMap{{QStringLiteral("texto"), QStringLiteral("Fechar")},
                                  {QStringLiteral("valor"), false}},
                      QVariantMap{{QStringLiteral("texto"), QStringLiteral("Usar aqui")},
                                  {QStringLiteral("valor"), true},
                                  {QStringLiteral("principal"), true}}}},
    };
}

constexpr int kLinhasNovidades = 4;     // names listed in the prompt
constexpr int kNomesNotificacao = 3;    // names in the system notification
const QString kVer = QStringLiteral("ver");
}  // namespace


HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {
#ifdef VELORA_TEST_SEAMS
    // Window-level tests shorten the beat period instead of waiting 45 s.
    if (qEnvironmentVariableIsSet("VELORA_TEST_PERIODO_BATIDA_MS"))
        periodo = std::chrono::milliseconds(qEnvironmentVariableIntValue("VELORA_TEST_PERIODO_BATIDA_MS"));
#endif
    atualizarRelogio();
    Palco::setDiretoVisivel(true);  // a new home page opens on "Direto"
    // The account pill follows the session: the silent hello every 40 beats
    // may bring a new account name.
    QObject::connect(Sessao::instancia(), &Sessao::contaChanged, this, &HomeScreenState::contaChanged);
    iniciarSessao();
}

HomeScreenState::~HomeScreenState() {
    if (m_temporizador) {
        m_temporizador->stop();
        delete m_temporizador;
        m_temporizador = nullptr;
    }
    Gateway::releaseSession();
}

QString HomeScreenState::textoRelogio(const QDateTime& quando) {
    static const char* const dias[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    const int d = quando.date().dayOfWeek();  // 1 = Monday
    return QString::fromUtf8(dias[(d - 1 + 7) % 7]) + QStringLiteral(" · ") +
           quando.time().toString(QStringLiteral("HH:mm"));
}

QString HomeScreenState::inicialDe(const QString& conta) {
    const QString t = conta.trimmed();
    return t.isEmpty() ? QStringLiteral("•") : t.left(1).toUpper();
}

QString HomeScreenState::contaVisivel() const { return Gateway::contaVisivel(); }
QString HomeScreenState::inicialConta() const { return inicialDe(contaVisivel()); }

void HomeScreenState::atualizarRelogio() { m_relogio = textoRelogio(QDateTime::currentDateTime()); }

void HomeScreenState::escolher(int i) {
    if (i < 0 || i > 5) return;
    if (i != 0) Palco::desligar();
    Palco::setDiretoVisivel(i == 0);
    m_secao = i;
    atualizarRelogio();  // the top bar is rebuilt on every switch
    emit secaoChanged();
}

void HomeScreenState::abrirDefinicoes() { Navegacao::empurrar(QStringLiteral("definicoes")); }
void HomeScreenState::abrirPesquisa() { Navegacao::empurrar(QStringLiteral("pesquisa")); }

void HomeScreenState::aposPrimeiroFrame() {
    if (m_primeiroFrame) return;
    m_primeiroFrame = true;
    // Neither is waited for: the update downloads quietly while the news
    // check runs.
    Updater::descarregarEmSilencio();
    novidades();
}

QVariantMap HomeScreenState::dialogoNovidades(const QList<XtItem>& itens) {
    const int n = int(itens.size());
    if (n == 0) return {};
    QVariantList linhas;
    for (int i = 0; i < std::min(n, kLinhasNovidades); ++i)
        linhas << QVariantMap{{QStringLiteral("texto"), itens[i].name},
                              {QStringLiteral("icone"), QStringLiteral("play_circle_outline")}};
    if (n > kLinhasNovidades)
        linhas << QVariantMap{{QStringLiteral("texto"), QStringLiteral("e mais %1…").arg(n - kLinhasNovidades)},
                              {QStringLiteral("discreta"), true}};
    return {
        {QStringLiteral("titulo"), ContentNotifications::titulo(n)},
        {QStringLiteral("icone"), QStringLiteral("auto_awesome")},
        {QStringLiteral("linhas"), linhas},
        {QStringLiteral("largura"), 380},
        // Black at 54 %; a click on it closes the prompt as "Mais tarde" does.
        {QStringLiteral("veu"), QStringLiteral("#8a000000")},
        {QStringLiteral("fecharFora"), true},
        {QStringLiteral("botoes"),
         QVariantList{QVariantMap{{QStringLiteral("texto"), QStringLiteral("Mais tarde")},
                                  {QStringLiteral("valor"), QStringLiteral("mais-tarde")},
                                  {QStringLiteral("discreto"), true}},
                      QVariantMap{{QStringLiteral("texto"), QStringLiteral("Ver")},
                                  {QStringLiteral("valor"), kVer},
                                  {QStringLiteral("principal"), true}}}},
    };
}

QString HomeScreenState::corpoNovidades(const QList<XtItem>& itens) {
    QStringList nomes;
    for (int i = 0; i < std::min(int(itens.size()), kNomesNotificacao); ++i) nomes << itens[i].name;
    return nomes.join(QStringLiteral(" · "));
}

QCoro::Task<> HomeScreenState::novidades() {
    QPointer<HomeScreenState> self(this);
    if (!ContentNotifications::carregado()) co_await ContentNotifications::refresh();
    // A home screen gone while the listings came gets nothing, and nothing is
    // marked as announced.
    if (!self) co_return;
    const QList<XtItem> porAnunciar = ContentNotifications::porAnunciar();
    const int n = int(porAnunciar.size());
    if (n == 0) co_return;
    // Best effort and not waited for: the prompt does not depend on it.
    ContentNotifications::toastMac(n, corpoNovidades(porAnunciar));
    // Marked before the prompt shows: whatever the viewer does with it (or
    // if the app quits with it open), these items are not announced again.
    ContentNotifications::markAnnounced();
    const QVariantMap conteudo = dialogoNovidades(porAnunciar);
    const QVariant escolha = co_await Navegacao::dialogo(conteudo);
    if (!self) co_return;
    // "Ver" goes to the films even when the news are series.
    if (escolha.toString() == kVer) escolher(kSecaoFilmes);
}

void HomeScreenState::iniciarSessao() {
    bater();
    m_temporizador = new QTimer;
    m_temporizador->setInterval(periodo);
    QObject::connect(m_temporizador, &QTimer::timeout, this, [this] { bater(); });
    m_temporizador->start();
}

QCoro::Task<> HomeScreenState::bater() {
    QPointer<HomeScreenState> self(this);
    if (++m_batidas >= 40) {
        m_batidas = 0;
        // Refreshes token, name, brand and tunnel; the result is not looked at.
        Gateway::connect(true);
    }
    const bool conflito = co_await Gateway::heartbeat(false);
    if (!self || !conflito || m_conflitoAberto) co_return;

    m_conflitoAberto = true;
    emit conflitoAbertoChanged();
    const QVariant escolha = co_await Navegacao::dialogo(dialogoConflito());
    if (self) {
        m_conflitoAberto = false;
        emit conflitoAbertoChanged();
    }
    if (escolha.typeId() == QMetaType::Bool && escolha.toBool()) {
        co_await Gateway::heartbeat(true);  // answer ignored; the timer goes on
        co_return;
    }
    if (!self) co_return;
    const bool aceite = co_await MacPlatform::terminate();
    if (aceite) co_return;
    // Nobody to quit through: the app ends itself, at once, and the way any
    // quit ends: its exit preparation (volume written, preview released, the
    // session released within its bound), then out of the event loop, so
    // the process ends from main with its threads stopped in order. Exiting
    // from here would run static destructors under workers still running.
    CicloDeVida::pedirSaida([] {
        if (terminarProcesso) terminarProcesso();
        else QCoreApplication::exit(0);
    });
}

}  // namespace velora
