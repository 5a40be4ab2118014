/*
 * Loads the three listings, folds their names on a worker and matches what is typed against them.
 * load publishes the lists and their indexes together in m_fontes; until then procurar returns
 * early, so typing only records the query. After that each changed query runs procurar, which
 * searches on a worker and swaps the rows of the three models. Each run takes a new load number,
 * so a slow older search can't overwrite the rows of a newer one.
 */
#include "search_screen_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"

#include "base/em_fundo.h"

#include <QCoroFuture>
#include <QPointer>

namespace velora {
namespace {

// The position stands for the group throughout: 0 channels, 1 films, 2 series, in listas, indices,
// grupos and m_grupos alike.
const QString kKinds[3] = {QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("series")};

struct Achados {
    QList<XtItem> grupos[3];
};

}  // namespace

SearchScreenState::SearchScreenState(QObject* parent) : SecaoCarregavel(parent) {
    for (auto& g : m_grupos) g = new ModeloCatalogo(this);
}

SearchScreenState::~SearchScreenState() = default;

QCoro::Task<> SearchScreenState::load() {
    QPointer self(this);
    // All three at once; one that fails counts as empty.
    auto canais = Gateway::items(kKinds[0], QStringLiteral("*"));
    auto filmes = Gateway::items(kKinds[1], QStringLiteral("*"));
    auto series = Gateway::items(kKinds[2], QStringLiteral("*"));
    auto rCanais = co_await std::move(canais);
    auto rFilmes = co_await std::move(filmes);
    auto rSeries = co_await std::move(series);
    // One check after the three waits is enough, since nothing between them touches the object.
    if (!self) co_return;
    auto fontes = std::make_shared<Fontes>();
    if (rCanais.ok()) fontes->listas[0] = std::move(rCanais).valor();
    if (rFilmes.ok()) fontes->listas[1] = std::move(rFilmes).valor();
    if (rSeries.ok()) fontes->listas[2] = std::move(rSeries).valor();
    // Names are folded once, on a worker: some 200 000 of them.
    auto dobrar = emFundo([fontes] {
        for (int i = 0; i < 3; ++i) fontes->indices[i] = IndiceNomes(fontes->listas[i]);
    });
    co_await dobrar;
    if (!self) co_return;
    // Set only once the folding is done; from here on it is a pointer to const, so workers holding
    // a copy read it without a lock.
    m_fontes = std::move(fontes);
    setACarregar(false);
    // What was typed meanwhile shows at once.
    co_await procurar();
}

void SearchScreenState::setTexto(const QString& texto) {
    const QString consulta = texto.trimmed();
    // A blank typed after "rtp" trims to the same query, so no search starts.
    if (consulta == m_consulta) return;
    const QString antes = corpo();
    m_consulta = consulta;
    emit consultaChanged();
    if (corpo() != antes) emit corpoChanged();
    procurar();
}

QCoro::Task<> SearchScreenState::procurar() {
    QPointer self(this);
    const quint64 carga = novaCarga();  // the newest query; older results are dropped
    if (!m_fontes) co_return;
    const QString corpoAntes = corpo();
    Achados achados;
    // An empty query skips the worker and clears the three groups at once; the number taken above
    // still drops a search under way.
    if (!m_consulta.isEmpty()) {
        // The lambda holds its own share of the lists and a copy of the query, so both outlive a
        // page closed mid-search.
        auto trabalho = emFundo([fontes = m_fontes, q = m_consulta] {
            Achados a;
            // k is a position in the list the names were folded from, so list and index must keep
            // the same order.
            for (int i = 0; i < 3; ++i)
                for (const qint32 k : fontes->indices[i].procurar(q, kPorGrupo))
                    a.grupos[i].append(fontes->listas[i][k]);
            return a;
        });
        achados = co_await trabalho;
        // A newer keystroke owns the rows now.
        if (!self || !eAMaisRecente(carga)) co_return;
    }
    for (int i = 0; i < 3; ++i) m_grupos[i]->substituir(std::move(achados.grupos[i]));
    if (corpo() != corpoAntes) emit corpoChanged();
    emit resultados();
}

QString SearchScreenState::corpo() const {
    // Loading is tested first: text typed before the lists arrive leaves "aCarregar" instead of
    // showing "nada".
    if (aCarregar()) return QStringLiteral("aCarregar");
    if (m_consulta.isEmpty()) return QStringLiteral("vazio");
    for (const ModeloCatalogo* g : m_grupos)
        if (g->count() > 0) return QStringLiteral("resultados");
    return QStringLiteral("nada");
}

QString SearchScreenState::textoNada() const {
    return QStringLiteral("Nada encontrado para “") + m_consulta + QStringLiteral("”.");
}

void SearchScreenState::abrirCanal(int linha) {
    if (const XtItem* it = canais()->item(linha)) openLive(*it);
}
void SearchScreenState::abrirFilme(int linha) {
    if (const XtItem* it = filmes()->item(linha)) openVod(*it);
}
void SearchScreenState::abrirSerie(int linha) {
    if (const XtItem* it = series()->item(linha)) openVod(*it);
}

void SearchScreenState::openLive(const XtItem& item) {
    if (item.url().isEmpty()) return;
    QVariantMap args;
    args.insert(QStringLiteral("titulo"), item.name);
    args.insert(QStringLiteral("url"), item.url());
    args.insert(QStringLiteral("live"), true);
    args.insert(QStringLiteral("embutido"), false);
    args.insert(QStringLiteral("canal"), item.id);
    args.insert(QStringLiteral("capa"), item.icon().value_or(QString()));
    Navegacao::empurrar(Navegacao::Pagina::Player, args);
}

void SearchScreenState::openVod(const XtItem& item) {
    QVariantMap args;
    args.insert(QStringLiteral("item"), item.paraQml());
    Navegacao::empurrar(Navegacao::Pagina::Detalhe, args);
}

}  // namespace velora
