#include "modelo_catalogo.h"

#include "base/prioridade.h"
#include "stores/favorites.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QCoroFuture>
#include <algorithm>
#include <array>
#include <numeric>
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
        return true;
    }();
    Q_UNUSED(pronto);
    return p;
}

// Whether `nome` in lower case contains `filtro` (already in lower case), as
// nome.toLower().contains(filtro), without building the lower-case copy for
// the usual name: one typed character looks at every name of the list.
// Latin-1 letters have one-to-one lower cases within Latin-1; any other name
// takes the general way.
bool contemEmMinusculas(QStringView nome, QStringView filtro) {
    static const auto minusculas = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[size_t(c)] = QChar(char16_t(c)).toLower().unicode();
        return t;
    }();
    const qsizetype n = nome.size(), m = filtro.size();
    const char16_t* p = nome.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] > 0xFF) return nome.toString().toLower().contains(filtro);
    if (m == 0) return true;
    const char16_t* f = filtro.utf16();
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && minusculas[p[i + j]] == f[j]) ++j;
        if (j == m) return true;
    }
    return false;
}

}  // namespace

ModeloCatalogo::ModeloCatalogo(QObject* parent) : QAbstractListModel(parent) {
    connect(Favorites::instancia(), &Favorites::alterado, this, &ModeloCatalogo::favoritoMudou);
}

ModeloCatalogo::~ModeloCatalogo() = default;

int ModeloCatalogo::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int ModeloCatalogo::count() const {
    const int n = m_linhas ? int(m_linhas->size()) : int(m_itens.size());
    return m_limite ? std::min(n, *m_limite) : n;
}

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
    case PapelIcone: return it.icon().value_or(QString());
    case PapelUrl: return it.url();
    case PapelAdicionado: return it.added;
    case PapelArquivo: return it.tvArchive;
    case PapelFavorito: return Favorites::isFav(it.kind, it.id);
    default: return {};
    }
}

QHash<int, QByteArray> ModeloCatalogo::roleNames() const {
    return {{PapelId, "itemId"},       {PapelKind, "kind"},        {PapelNome, "nome"},
            {PapelIcone, "icone"},     {PapelUrl, "url"},          {PapelAdicionado, "adicionado"},
            {PapelArquivo, "arquivo"}, {PapelFavorito, "favorito"}};
}

void ModeloCatalogo::substituir(QList<XtItem> itens) {
    m_vez->store(++m_geracao);
    aplicar(ListaCarregada{std::move(itens)}, std::nullopt, {});
}

void ModeloCatalogo::aplicar(std::optional<ListaCarregada> nova, std::optional<QList<qint32>> linhas,
                             ConsultaCatalogo c) {
    if (!nova) {
        trocarVista(std::move(linhas), std::move(c));
        return;
    }
    const int antes = count();
    beginResetModel();
    m_itens = std::move(nova->itens);
    m_ordens = std::move(nova->ordens);
    m_pendente.reset();
    m_linhas = std::move(linhas);
    m_consulta = std::move(c);
    m_indice.clear();
    endResetModel();
    if (count() != antes) emit countChanged();
    if (m_itens.size() > kLimiarFundo) prepararOrdens();
}

void ModeloCatalogo::trocarVista(std::optional<QList<qint32>> linhas, ConsultaCatalogo c) {
    const int antes = count();
    const int depois = linhas ? int(linhas->size()) : int(m_itens.size());
    m_pendente.reset();
    m_indice.clear();
    // The rows both views have keep their delegates and are told their data
    // changed; the rest is removed or inserted at the end. In between, the
    // model is cut to the shorter length, so every signal holds for the rows
    // it reports: the old view's first rows while rows are removed, the new
    // view's first rows before rows are inserted.
    if (depois < antes) {
        beginRemoveRows({}, depois, antes - 1);
        m_limite = depois;
        endRemoveRows();
    }
    m_linhas = std::move(linhas);
    m_consulta = std::move(c);
    m_limite = std::min(antes, depois);
    if (*m_limite > 0) emit dataChanged(index(0), index(*m_limite - 1));
    if (depois > antes) {
        beginInsertRows({}, antes, depois - 1);
        m_limite.reset();
        endInsertRows();
    }
    m_limite.reset();
    if (depois != antes) emit countChanged();
}

void ModeloCatalogo::prepararOrdens() {
    const QList<XtItem> itens = m_itens;  // shared, not copied
    trabalhador().start([itens, ordens = std::weak_ptr<OrdensDaLista>(m_ordens)] {
        fioDeFundo();
        for (const char* ordem : {"novos", "nome", "antigos"}) {
            // Another list replaced this one meanwhile: nobody will use them.
            const auto o = ordens.lock();
            if (!o) return;
            (void)ordenacao(itens, QString::fromLatin1(ordem), *o);
        }
    });
}

const QList<qint32>* ModeloCatalogo::ordenacao(const QList<XtItem>& itens, const QString& ordem,
                                               OrdensDaLista& ordens) {
    std::optional<QList<qint32>>* guardada = nullptr;
    if (ordem == QLatin1String("nome")) guardada = &ordens.nome;
    else if (ordem == QLatin1String("novos")) guardada = &ordens.novos;
    else if (ordem == QLatin1String("antigos")) guardada = &ordens.antigos;
    else return nullptr;

    const std::lock_guard trinco(ordens.trinco);
    if (guardada == &ordens.nome) {
        if (!ordens.nome) {
            QList<qint32> r(itens.size());
            std::iota(r.begin(), r.end(), 0);
            // "nome": lower case (the same in every locale), then UTF-16 code
            // unit by code unit, as QString compares, with no collation. One
            // lower-case key per item, not two per comparison.
            QList<QString> chaves;
            chaves.reserve(itens.size());
            for (const XtItem& i : itens) chaves.append(i.name.toLower());
            // Stable, so equal names keep the gateway's order from run to run.
            std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return chaves[a] < chaves[b]; });
            ordens.nome = std::move(r);
        }
        return &*ordens.nome;
    }
    // Dates order the list only when the list has any: without one, both
    // orders keep the gateway's. Undated items (0) sort as the oldest.
    if (!ordens.temDatas)
        ordens.temDatas = std::any_of(itens.cbegin(), itens.cend(), [](const XtItem& i) { return i.added > 0; });
    if (!*ordens.temDatas) return nullptr;
    if (!*guardada) {
        QList<qint32> r(itens.size());
        std::iota(r.begin(), r.end(), 0);
        if (guardada == &ordens.novos)
            std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return itens[a].added > itens[b].added; });
        else std::stable_sort(r.begin(), r.end(), [&](qint32 a, qint32 b) { return itens[a].added < itens[b].added; });
        *guardada = std::move(r);
    }
    return &**guardada;
}

QList<qint32> ModeloCatalogo::vista(const QList<XtItem>& itens, const ConsultaCatalogo& consulta,
                                    const QList<qint32>* dentroDe, OrdensDaLista* ordens) {
    const QString filtro = consulta.filtro.toLower();
    const QList<qint32>* ordem = nullptr;
    OrdensDaLista locais;
    if (!dentroDe) {
        ordem = ordenacao(itens, consulta.ordem, ordens ? *ordens : locais);
        if (filtro.isEmpty()) {
            if (ordem) return *ordem;  // shared, not copied
            QList<qint32> todos(itens.size());
            std::iota(todos.begin(), todos.end(), 0);
            return todos;
        }
    }
    // The names are read in the order they are stored, which is the order
    // their texts lie in memory; walking them in a sorted order instead would
    // miss the cache on every one of 150 000 names.
    std::vector<bool> passa(size_t(itens.size()), false);
    if (dentroDe) {
        QList<qint32> candidatos = *dentroDe;
        std::sort(candidatos.begin(), candidatos.end());
        for (qint32 i : candidatos) passa[size_t(i)] = contemEmMinusculas(itens[i].name, filtro);
    } else {
        for (qint32 i = 0; i < itens.size(); ++i) passa[size_t(i)] = contemEmMinusculas(itens[i].name, filtro);
    }
    // Then the kept ones in the order shown (narrowing keeps the order it narrows).
    QList<qint32> r;
    const auto juntar = [&](qint32 i) {
        if (passa[size_t(i)]) r.append(i);
    };
    if (dentroDe) std::for_each(dentroDe->cbegin(), dentroDe->cend(), juntar);
    else if (ordem) std::for_each(ordem->cbegin(), ordem->cend(), juntar);
    else
        for (qint32 i = 0; i < itens.size(); ++i) juntar(i);
    return r;
}

QCoro::Task<bool> ModeloCatalogo::mostrar(std::optional<QList<XtItem>> itens, ConsultaCatalogo consulta) {
    QPointer self(this);
    const int geracao = ++m_geracao;
    // A list still waiting for its view comes along, with what has been
    // sorted for it: a new order must not lose the list that a load has just
    // handed over.
    std::optional<ListaCarregada> nova = m_pendente;
    if (itens) nova = ListaCarregada{std::move(*itens)};
    m_pendente = nova;
    // The list the view is computed over (a copy of a QList only shares it),
    // and the orders kept with it.
    const QList<XtItem> base = nova ? nova->itens : m_itens;
    const std::shared_ptr<OrdensDaLista> ordens = nova ? nova->ordens : m_ordens;

    // Typing one more character narrows the view already shown: only its rows
    // need looking at, in the order they are in.
    std::optional<QList<qint32>> dentroDe;
    if (!nova && m_linhas && consulta.ordem == m_consulta.ordem && !m_consulta.filtro.isEmpty() &&
        consulta.filtro.toLower().contains(m_consulta.filtro.toLower()))
        dentroDe = m_linhas;

    const bool identidade = consulta.filtro.isEmpty() && consulta.ordem != QLatin1String("nome") &&
                            consulta.ordem != QLatin1String("novos") && consulta.ordem != QLatin1String("antigos");
    if (identidade) {
        aplicar(std::move(nova), std::nullopt, std::move(consulta));
        co_return true;
    }
    const qsizetype tamanho = dentroDe ? dentroDe->size() : base.size();
    if (tamanho <= kLimiarFundo) {
        QList<qint32> linhas = vista(base, consulta, dentroDe ? &*dentroDe : nullptr, ordens.get());
        aplicar(std::move(nova), std::move(linhas), std::move(consulta));
        co_return true;
    }

    m_vez->store(geracao);
    auto promessa = std::make_shared<QPromise<std::optional<QList<qint32>>>>();
    QFuture<std::optional<QList<qint32>>> futuro = promessa->future();
    promessa->start();
    trabalhador().start([promessa, base, consulta, dentroDe, ordens, geracao, v = m_vez] {
        fioDeFundo();
        std::optional<QList<qint32>> r;
        // Superseded before it started: nobody will show it.
        if (v->load() == geracao) r = vista(base, consulta, dentroDe ? &*dentroDe : nullptr, ordens.get());
        promessa->addResult(std::move(r));
        promessa->finish();
    });
    auto linhas = co_await futuro;
    if (!self || geracao != m_geracao || !linhas) co_return false;
    aplicar(std::move(nova), std::move(*linhas), std::move(consulta));
    co_return true;
}

void ModeloCatalogo::esperarTrabalhador() { trabalhador().waitForDone(); }

void ModeloCatalogo::noTrabalhador(std::function<void()> tarefa) { trabalhador().start(std::move(tarefa)); }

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

void ModeloCatalogo::favoritoMudou(const QString& kind, const QString& id) {
    // A scan, not indiceDe: a toggle on a detail page must not build an index
    // of 150 000 ids on the interface thread. Every row of the item is told.
    for (int linha = 0; linha < count(); ++linha) {
        const XtItem& it = m_itens[paraIndice(linha)];
        if (it.id == id && it.kind == kind) emit dataChanged(index(linha), index(linha), {PapelFavorito});
    }
}

}  // namespace velora
