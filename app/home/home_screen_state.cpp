#include "home_screen_state.h"

#include "gateway/gateway.h"
#include "gateway/sessao_estado.h"
#include "player/palco.h"
#include "base/mac_platform.h"
#include "base/navegacao.h"

#include <QDateTime>
#include <cstdlib>

namespace velora {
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
}  // namespace


HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {
#ifdef VELORA_TEST_SEAMS
    // Window-level tests shorten the beat period instead of waiting 45 s.
    if (qEnvironmentVariableIsSet("VELORA_TEST_PERIODO_BATIDA_MS"))
        periodo = std::chrono::milliseconds(qEnvironmentVariableIntValue("VELORA_TEST_PERIODO_BATIDA_MS"));
#endif
    atualizarRelogio();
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
    m_secao = i;
    atualizarRelogio();  // the top bar is rebuilt on every switch
    emit secaoChanged();
}

void HomeScreenState::abrirDefinicoes() { Navegacao::empurrar(QStringLiteral("definicoes")); }
void HomeScreenState::abrirPesquisa() { Navegacao::empurrar(QStringLiteral("pesquisa")); }

void HomeScreenState::aposPrimeiroFrame() {
    if (m_primeiroFrame) return;
    m_primeiroFrame = true;
    // The silent update download and the new-content check start here once
    // the updater and the news dialog land.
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
    if (!aceite) {
        if (terminarProcesso) terminarProcesso();
        else std::exit(0);
    }
}

}  // namespace velora
