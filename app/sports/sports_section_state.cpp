#include "sports_section_state.h"
#include "base/reinicio.h"

#include "base/relogio.h"
#include "gateway/gateway.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

namespace velora {

namespace {
[[maybe_unused]] const bool seamsRepostos =
    Reinicio::registar([] { SportsSectionState::periodo = std::chrono::milliseconds(60000); });
}  // namespace
namespace {

const QString kTodas = QStringLiteral("Todas");

}  // namespace

SportsSectionState::SportsSectionState(QObject* parent) : SecaoCarregavel(parent), m_modelo(new ModeloJogos(this)) {
#ifdef VELORA_TEST_SEAMS
    // Window-level tests shorten the refresh instead of waiting a minute.
    if (qEnvironmentVariableIsSet("VELORA_TEST_PERIODO_DESPORTO_MS"))
        periodo = std::chrono::milliseconds(qEnvironmentVariableIntValue("VELORA_TEST_PERIODO_DESPORTO_MS"));
#endif
    m_temporizador.setInterval(periodo);
    connect(&m_temporizador, &QTimer::timeout, this, [this] {
        // One refresh at a time: a tick while a load runs waits for the next.
        if (m_emCurso == 0) load(true);
    });
}

SportsSectionState::~SportsSectionState() { m_temporizador.stop(); }

void SportsSectionState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    load(false);
    m_temporizador.start();
}

QCoro::Task<> SportsSectionState::load(bool silencioso) {
    QPointer self(this);
    const quint64 numero = novaCarga();
    ++m_emCurso;
    if (!silencioso) {
        ++m_visiveisEmCurso;
        setACarregar(true);
        m_erro.reset();
        emit estadoChanged();
    }
    auto r = co_await Gateway::sports();
    if (!self) co_return;
    --m_emCurso;
    if (!silencioso) --m_visiveisEmCurso;
    // Loading shows while a load the viewer waits for runs (a silent refresh
    // changes nothing on screen until its answer).
    setACarregar(m_visiveisEmCurso > 0);
    // Only an answer newer than the one on screen may replace it or report
    // an error over it.
    const bool maisRecente = numero > m_mostrada;
    if (r.ok()) {
        if (maisRecente) {
            m_mostrada = numero;
            m_jogos = std::move(r).valor();
            m_erro.reset();
        }
    } else if (!silencioso && maisRecente) {
        m_erro = r.erro();
    }
    redesenhar();
    emit carregado();
}

void SportsSectionState::escolherChip(int indice) {
    if (indice == 0) {
        setFiltro(std::nullopt);
        return;
    }
    const QStringList comps = competicoes();
    if (indice > 0 && indice <= comps.size()) setFiltro(comps.at(indice - 1));
}

void SportsSectionState::setFiltro(std::optional<QString> filtro) {
    m_filtro = std::move(filtro);
    redesenhar();
}

QStringList SportsSectionState::competicoes() const {
    QStringList r;
    QSet<QString> vistas;
    for (const QJsonValue& v : m_jogos) {
        if (!v.isObject()) continue;
        const QString c = CartaoJogo::competicao(v.toObject());
        if (c.isEmpty() || vistas.contains(c)) continue;
        vistas.insert(c);
        r << c;
    }
    return r;
}

void SportsSectionState::redesenhar() {
    const QDateTime agora = QDateTime::fromSecsSinceEpoch(Relogio::agora());
    QList<LinhaJogo> linhas;
    for (const QJsonValue& v : m_jogos) {
        // An element that is not an object is no match: it gets no card.
        if (!v.isObject()) continue;
        const QJsonObject jogo = v.toObject();
        if (m_filtro && CartaoJogo::competicao(jogo) != *m_filtro) continue;
        linhas << CartaoJogo::linha(jogo, agora);
    }
    m_modelo->substituir(std::move(linhas));
    emit estadoChanged();
}

SportsSectionState::Corpo SportsSectionState::corpo() const {
    if (aCarregar()) return Corpo::ACarregar;
    if (m_erro) return Corpo::Erro;
    if (m_modelo->count() == 0) return Corpo::Vazio;
    return Corpo::Lista;
}

QString SportsSectionState::contagem() const { return QString::number(m_modelo->count()) + QStringLiteral(" jogos"); }

QVariantList SportsSectionState::chips() const {
    const QStringList comps = competicoes();
    if (comps.isEmpty()) return {};
    QVariantList r;
    r << QVariantMap{{QStringLiteral("rotulo"), kTodas}, {QStringLiteral("ativo"), !m_filtro.has_value()}};
    for (const QString& c : comps)
        r << QVariantMap{{QStringLiteral("rotulo"), c}, {QStringLiteral("ativo"), m_filtro && *m_filtro == c}};
    return r;
}

}  // namespace velora
