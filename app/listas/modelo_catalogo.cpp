#include "modelo_catalogo.h"

#include "stores/favorites.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QCoroFuture>
#include <algorithm>
#include <atomic>
#include <memory>

namespace velora {
namespace {

// One worker for every list's views: a newer request waits behind the one
// running, and a request superseded before it starts is skipped.
QThreadPool& trabalhador() {
    static QThreadPool p;
    static const bool pronto = [] {
        p.setMaxThreadCount(1);
        // The interface wins a contested core.
        p.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    Q_UNUSED(pronto);
    return p;
}

}  // namespace

ModeloCatalogo::ModeloCatalogo(QObject* parent) : QAbstractListModel(parent) {
    connect(Favorites::instancia(), &Favorites::alterado, this, &ModeloCatalogo::favoritoMudou);
}

ModeloCatalogo::~ModeloCatalogo() = default;

int ModeloCatalogo::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int ModeloCatalogo::count() const { return m_linhas ? int(m_linhas->size()) : int(m_itens.size()); }

int ModeloCatalogo::paraIndice(int linha) const {
    if (linha < 0 || linha >= count()) return -1;
    return m_linhas ? (*m_linhas)[linha] : linha;
}

QVariant ModeloCatalogo::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const XtItem* p = item(index.row());
    if (!p) return {};
    const XtItem& it = *p;
    switch (role) {
    case PapelId: return it.id;
    case PapelKind: return it.kind;
    case Qt::DisplayRole:
    case PapelNome: return it.name;
    case PapelIcone: return it.icon.value_or(QString());
    case PapelUrl: return it.url;
    case PapelAdicionado: return it.added;
    case PapelArquivo: return it.tvArchive;
    case PapelFavorito: return Favorites::isFav(it.kind, it.id);
    default: return {};
    }
}

QHash<int, QByteArray> ModeloCatalogo::roleNames() const {
    return {{PapelId, "itemId"},       {PapelKind, "kind"},           {PapelNome, "nome"},
            {PapelIcone, "icone"},     {PapelUrl, "url"},             {PapelAdicionado, "adicionado"},
            {PapelArquivo, "arquivo"}, {PapelFavorito, "favorito"}};
}

void ModeloCatalogo::substituir(QList<XtItem> itens) {
    m_vez->store(++m_geracao);
    aplicar(std::move(itens), std::nullopt, {});
}

void ModeloCatalogo::aplicar(std::optional<QList<XtItem>> itens, std::optional<QList<qint32>> linhas,
                             ConsultaCatalogo c) {
    const int antes = count();
    beginResetModel();
    if (itens) m_itens = std::move(*itens);
    m_pendentes.reset();
    m_linhas = std::move(linhas);
    m_consulta = std::move(c);
    m_indice.clear();
    endResetModel();
    if (count() != antes) emit countChanged();
}

bool ModeloCatalogo::antesPorNome(const QString& a, const QString& b) {
    // QString orders by UTF-16 code units; toLower is the same in every locale.
    return a.toLower() < b.toLower();
}

QList<qint32> ModeloCatalogo::vista(const QList<XtItem>& itens, const ConsultaCatalogo& consulta,
                                    const QList<qint32>* dentroDe) {
    QList<qint32> r;
    const QString filtro = consulta.filtro.toLower();
    const auto passa = [&](qint32 i) { return filtro.isEmpty() || itens[i].name.toLower().contains(filtro); };
    if (dentroDe) {
        // Already in order: narrowing keeps it.
        r.reserve(dentroDe->size());
        for (qint32 i : *dentroDe)
            if (passa(i)) r.append(i);
        return r;
    }
    r.reserve(itens.size());
    for (qint32 i = 0; i < itens.size(); ++i)
        if (passa(i)) r.append(i);

    if (consulta.ordem == QLatin1String("nome")) {
        // One lower-case key per item kept, not two per comparison.
        QList<QString> chaves(itens.size());
        for (qint32 i : r) chaves[i] = itens[i].name.toLower();
        // Stable, so equal names keep the gateway's order from run to run.
        std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return chaves[a] < chaves[b]; });
    } else if (consulta.ordem == QLatin1String("novos") || consulta.ordem == QLatin1String("antigos")) {
        // Dates order the list only when the list has any: without one, both
        // orders keep the gateway's. Undated items (0) sort as the oldest.
        const bool temDatas = std::any_of(itens.cbegin(), itens.cend(), [](const XtItem& i) { return i.added > 0; });
        if (temDatas) {
            if (consulta.ordem == QLatin1String("novos"))
                std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return itens[a].added > itens[b].added; });
            else
                std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return itens[a].added < itens[b].added; });
        }
    }
    return r;
}

QCoro::Task<bool> ModeloCatalogo::mostrar(std::optional<QList<XtItem>> itens, ConsultaCatalogo consulta) {
    QPointer self(this);
    const int geracao = ++m_geracao;
    // A list still waiting for its view comes along: a new order must not
    // lose the list that a load has just handed over.
    if (!itens && m_pendentes) itens = m_pendentes;
    m_pendentes = itens;
    // The list the view is computed over; a copy of a QList only shares it.
    const QList<XtItem> base = itens ? *itens : m_itens;

    // Typing one more character narrows the view already shown: only its rows
    // need looking at, in the order they are in.
    std::optional<QList<qint32>> dentroDe;
    if (!itens && m_linhas && consulta.ordem == m_consulta.ordem && !m_consulta.filtro.isEmpty()
        && consulta.filtro.toLower().contains(m_consulta.filtro.toLower()))
        dentroDe = m_linhas;

    const bool identidade = consulta.filtro.isEmpty() && consulta.ordem != QLatin1String("nome")
                            && consulta.ordem != QLatin1String("novos") && consulta.ordem != QLatin1String("antigos");
    if (identidade) {
        aplicar(std::move(itens), std::nullopt, std::move(consulta));
        co_return true;
    }
    const qsizetype tamanho = dentroDe ? dentroDe->size() : base.size();
    if (tamanho <= kLimiarFundo) {
        QList<qint32> linhas = vista(base, consulta, dentroDe ? &*dentroDe : nullptr);
        aplicar(std::move(itens), std::move(linhas), std::move(consulta));
        co_return true;
    }

    m_vez->store(geracao);
    auto promessa = std::make_shared<QPromise<std::optional<QList<qint32>>>>();
    QFuture<std::optional<QList<qint32>>> futuro = promessa->future();
    promessa->start();
    trabalhador().start([promessa, base, consulta, dentroDe, geracao, v = m_vez] {
        std::optional<QList<qint32>> r;
        // Superseded before it started: nobody will show it.
        if (v->load() == geracao) r = vista(base, consulta, dentroDe ? &*dentroDe : nullptr);
        promessa->addResult(std::move(r));
        promessa->finish();
    });
    auto linhas = co_await futuro;
    if (!self || geracao != m_geracao || !linhas) co_return false;
    aplicar(std::move(itens), std::move(*linhas), std::move(consulta));
    co_return true;
}

int ModeloCatalogo::indiceDe(const QString& id) const {
    const int n = count();
    if (m_indice.isEmpty() && n > 0) {
        m_indice.reserve(n);
        // The first row of an id wins, as a search from the top would find it.
        for (int linha = n - 1; linha >= 0; --linha) m_indice.insert(m_itens[paraIndice(linha)].id, linha);
    }
    return m_indice.value(id, -1);
}

const XtItem* ModeloCatalogo::item(int linha) const {
    const int i = paraIndice(linha);
    if (i < 0) return nullptr;
    return &m_itens[i];
}

QVariantMap ModeloCatalogo::itemQml(int linha) const {
    const XtItem* it = item(linha);
    return it ? it->paraQml() : QVariantMap();
}

void ModeloCatalogo::favoritoMudou(const QString& kind, const QString& id) {
    const int linha = indiceDe(id);
    if (linha < 0 || item(linha)->kind != kind) return;
    const QModelIndex i = index(linha);
    emit dataChanged(i, i, {PapelFavorito});
}

}  // namespace velora
