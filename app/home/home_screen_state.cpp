#include "home_screen_state.h"
#include "base/reinicio.h"

#include "base/ciclo_de_vida.h"

#include "gateway/gateway.h"
#include "gateway/sessao_estado.h"
#include "notifications/notifications.h"
#include "player/biblioteca_mpv.h"
#include "player/palco.h"
#include "updater/updater.h"
#include "base/mac_platform.h"
#include "base/navegacao.h"
#include "base/fases_arranque.h"

#include <QCoreApplication>
#include <QCoroFuture>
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
// The one-session dialog: "Fechar" / "Usar aqui".
Dialogo dialogoConflito() {
    Dialogo d;
    d.tipo = Dialogo::Tipo::Conflito;
    d.titulo = QStringLiteral("O serviço está ligado noutro equipamento");
    d.corpo = QStringLiteral(
        "Esta conta só pode estar a ser usada num sítio de cada vez.\n\n"
        "Fecha a aplicação no outro equipamento para continuares aqui, ou escolhe "
        "\"Usar aqui\" para passar a sessão para este computador.");
    return d;
}

constexpr int kLinhasNovidades = 4;   // names listed in the prompt
constexpr int kNomesNotificacao = 3;  // names in the system notification
}  // namespace

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {
    fases_arranque::marcar("home-a-criar");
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

void HomeScreenState::abrirDefinicoes() { Navegacao::empurrar(Navegacao::Pagina::Definicoes); }
void HomeScreenState::abrirPesquisa() { Navegacao::empurrar(Navegacao::Pagina::Pesquisa); }

void HomeScreenState::criada() { fases_arranque::marcar("home-criada"); }

void HomeScreenState::desenhada() {
    fases_arranque::marcar("home-desenhada");
    carregarMotor();
}

void HomeScreenState::aposPrimeiroFrame() {
    if (m_primeiroFrame) return;
    m_primeiroFrame = true;
    fases_arranque::marcar("home-primeiro-frame");
    // Neither is waited for: the update downloads quietly while the news
    // check runs.
    Updater::descarregarEmSilencio();
    novidades();
}

Dialogo HomeScreenState::dialogoNovidades(const QList<XtItem>& itens) {
    const int n = int(itens.size());
    Dialogo d;
    d.tipo = Dialogo::Tipo::Novidades;
    d.titulo = ContentNotifications::titulo(n);
    for (int i = 0; i < std::min(n, kLinhasNovidades); ++i) d.linhas << itens[i].name;
    d.mais = std::max(0, n - kLinhasNovidades);
    return d;
}

QString HomeScreenState::corpoNovidades(const QList<XtItem>& itens) {
    QStringList nomes;
    for (int i = 0; i < std::min(int(itens.size()), kNomesNotificacao); ++i) nomes << itens[i].name;
    return nomes.join(QStringLiteral(" · "));
}

QCoro::Task<> HomeScreenState::carregarMotor() {
    // Loaded once the page is drawn whole, not while it waits for its
    // channels: on two cores the load (a core for some 100 ms) held back the
    // list's rows by as much.
    QPointer<HomeScreenState> self(this);
    co_await mpv::carregarEmFundo();
    if (!self) co_return;
    m_motorPronto = true;
    emit motorProntoChanged();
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
    const Dialogo dialogo = dialogoNovidades(porAnunciar);
    const std::optional<bool> ver = co_await Navegacao::dialogo(dialogo);
    if (!self) co_return;
    // "Ver" goes to the films even when the news are series.
    if (ver.value_or(false)) escolher(kSecaoFilmes);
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
    const std::optional<bool> usarAqui = co_await Navegacao::dialogo(dialogoConflito());
    if (self) {
        m_conflitoAberto = false;
        emit conflitoAbertoChanged();
    }
    if (usarAqui.value_or(false)) {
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
