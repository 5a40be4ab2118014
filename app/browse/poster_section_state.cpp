#include "poster_section_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"

#include <QPointer>

namespace velora {

PosterSectionState::PosterSectionState(QObject* parent) : SecaoCarregavel(parent), m_lista(new ModeloCatalogo(this)) {}

void PosterSectionState::setTipo(const QString& tipo) {
    if (tipo == m_tipo) return;
    m_tipo = tipo;
    emit tipoChanged();
}

void PosterSectionState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    init();
}

QCoro::Task<> PosterSectionState::init() {
    QPointer self(this);
    const auto cats = co_await Gateway::categories(m_tipo);
    if (!self) co_return;
    if (!cats.ok()) {
        // No chips, and the progress indicator stays: the categories are asked
        // for once per home page.
        emit iniciado();
        co_return;
    }
    m_categorias = *cats;
    m_categoriasQml = categoriasParaQml(m_categorias);
    emit categoriasChanged();
    co_await load();
    if (self) emit self->iniciado();
}

QCoro::Task<> PosterSectionState::load() {
    QPointer self(this);
    const quint64 carga = novaCarga();
    setACarregar(true);
    const QString tipo = m_tipo;
    const QString categoria = m_categoria;
    auto itens = co_await Gateway::items(tipo, categoria);
    if (!self) co_return;
    // A later chip owns the grid now.
    if (!eAMaisRecente(carga)) {
        emit carregado();
        co_return;
    }
    if (!itens.ok()) {
        // The progress indicator stays until a chip tries again.
        emit carregado();
        co_return;
    }
    // The new list arrives sorted and filtered as the one before.
    QList<XtItem> lista = std::move(itens).valor();
    ConsultaCatalogo c = consulta();
    co_await m_lista->mostrar(std::move(lista), std::move(c));
    if (!self) co_return;
    if (eAMaisRecente(carga)) setACarregar(false);
    emit carregado();
}

void PosterSectionState::ordenar() { atualizarVista(); }

void PosterSectionState::atualizarVista() {
    // Before the first list arrives there is nothing to re-sort; the load
    // applies the order and filter chosen meanwhile.
    const auto aplicar = [](QPointer<PosterSectionState> self, QCoro::Task<bool> t) -> QCoro::Task<> {
        const bool aplicado = co_await std::move(t);
        if (self && aplicado) emit self->vistaAtualizada();
    };
    aplicar(this, m_lista->mostrar(std::nullopt, consulta()));
}

void PosterSectionState::escolherCategoria(const QString& id) {
    // The chip already selected fetches its list again too.
    if (id != m_categoria) {
        m_categoria = id;
        emit categoriaChanged();
    }
    load();
}

void PosterSectionState::setOrdem(const QString& ordem) {
    if (ordem == m_ordem) return;
    m_ordem = ordem;
    emit ordemChanged();
    ordenar();
}

void PosterSectionState::setFiltro(const QString& filtro) {
    // Exactly as typed: no trimming, no accent folding.
    if (filtro == m_filtro) return;
    m_filtro = filtro;
    emit filtroChanged();
    atualizarVista();
}

void PosterSectionState::open(int linha) {
    const XtItem* item = m_lista->item(linha);
    if (!item) return;
    Navegacao::empurrar(Navegacao::Pagina::Detalhe, {{QStringLiteral("item"), item->paraQml()}});
}

QString PosterSectionState::rotuloDe(const QString& ordem) {
    if (ordem == QLatin1String("nome")) return QStringLiteral("Nome (A-Z)");
    if (ordem == QLatin1String("antigos")) return QStringLiteral("Mais antigos");
    return QStringLiteral("Mais recentes");
}

QVariantList PosterSectionState::ordens() const {
    QVariantList r;
    for (const char* chave : {"novos", "nome", "antigos"}) {
        const QString c = QString::fromLatin1(chave);
        r.append(QVariantMap{{QStringLiteral("chave"), c}, {QStringLiteral("rotulo"), rotuloDe(c)}});
    }
    return r;
}

}  // namespace velora
