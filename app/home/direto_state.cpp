#include "direto_state.h"
#include "base/fases_arranque.h"

#include "gateway/gateway.h"
#include "minuto.h"
#include "player/palco.h"
#include "player/sessao_media.h"
#include "programas_palco.h"
#include "stores/favorites.h"
#include "stores/ultimo_canal.h"

#include <QCoroFuture>
#include <QQuickItem>

namespace velora {
namespace {

const QString kLive = QStringLiteral("live");

}  // namespace

DiretoState::DiretoState(QObject* parent)
    : SecaoCarregavel(parent),
      m_canais(new ModeloCatalogo(this)),
      m_favoritos(new ModeloCatalogo(this)),
      m_pega(new LeitorPega(this)),
      m_modeloGuia(new ModeloGuia(this)) {
    // The favourites list is read afresh whenever the favourites change, so a
    // channel starred on the stage shows in "★ Favoritos" at once.
    connect(Favorites::instancia(), &Favorites::mudou, this, [this] {
        atualizarFavoritos();
        emit contagemChanged();
        emit linhaEscolhidaChanged();
    });
    // The progress of the programme on now moves with the clock; the guide
    // sheet's rows change in place, so a scrolled sheet stays where it is.
    connect(Minuto::instancia(), &Minuto::passou, this, [this] {
        m_modeloGuia->atualizar();
        emit guiaChanged();
    });
}

DiretoState::~DiretoState() {
    Palco::remover(this);
    SessaoMedia::removerDireto(this);
}

void DiretoState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    Palco::registar(
        [self = QPointer(this)] {
            if (self) self->desligarPalco();
        },
        this);
    // The media keys' next and previous zap as ↑/↓ do in the list; their stop
    // is the stage's "Parar".
    SessaoMedia::registarDireto({[self = QPointer(this)](int passo) {
                                     if (self) self->mover(passo);
                                 },
                                 [self = QPointer(this)] {
                                     if (self) self->parar();
                                 }},
                                this);
    init();
}

QCoro::Task<> DiretoState::init() {
    QPointer self(this);
    // The first list is asked for together with the categories, not after
    // them: with tens of thousands of channels it is the long wait. It is
    // applied only once the categories are in, as if asked then.
    const quint64 carga = novaCarga();
    Cancelamento canaisSemUso = Cancelamento::novo();
    auto pedidoCanais = Gateway::items(kLive, m_categoria, canaisSemUso);
    fases_arranque::marcar("direto-pedidos");
    const auto cats = co_await Gateway::categories(kLive);
    fases_arranque::marcar("direto-categorias");
    if (!self) {
        canaisSemUso.cancelar();
        co_return;
    }
    if (!cats.ok()) {
        // Only "★ Favoritos" remains, no list is shown and the list keeps its
        // progress indicator. The list asked for beside the categories would
        // be dropped, so it is not fetched or read any further.
        canaisSemUso.cancelar();
        emit iniciado();
        co_return;
    }
    m_categorias = *cats;
    m_categoriasQml = categoriasParaQml(m_categorias);
    emit categoriasChanged();
    co_await aplicarLista(carga, std::move(pedidoCanais));
    if (self) emit self->iniciado();
}

QCoro::Task<> DiretoState::load() {
    const quint64 carga = novaCarga();
    setACarregar(true);
    auto pedido = Gateway::items(kLive, m_categoria);
    co_await aplicarLista(carga, std::move(pedido));
}

QCoro::Task<> DiretoState::aplicarLista(quint64 carga, QCoro::Task<Resultado<QList<XtItem>>> pedido) {
    QPointer self(this);
    auto canais = co_await std::move(pedido);
    fases_arranque::marcar("direto-lista");
    if (!self) co_return;
    // A newer load (another chip) owns the list now.
    if (!eAMaisRecente(carga)) {
        emit carregado();
        co_return;
    }
    if (!canais.ok()) {
        // The progress indicator stays until a chip starts a new load.
        emit carregado();
        co_return;
    }
    m_canais->substituir(std::move(canais).valor());
    setACarregar(false);
    emit listaChanged();
    emit contagemChanged();
    emit linhaEscolhidaChanged();
    emit carregado();
    // An empty category leaves the stage as it was.
    if (m_canais->itens().isEmpty()) co_return;
    // The rows are drawn before the stage takes its channel: making the
    // preview's player costs more than the frame that shows them. A viewer
    // who picked a channel meanwhile, or a newer list, keeps the stage.
    const int selecoes = m_selecoes;
    fases_arranque::marcar("direto-linhas");
    co_await Palco::proximoQuadro();
    fases_arranque::marcar("direto-linhas-desenhadas");
    if (!self) co_return;
    if (!eAMaisRecente(carga) || selecoes != m_selecoes) {
        emit escolhaAutomaticaFeita();
        co_return;
    }
    const auto& itens = m_canais->itens();
    int linha = -1;
    if (const auto& ultimo = UltimoCanal::id()) linha = m_canais->indiceDe(*ultimo);
    if (linha < 0) linha = 0;
    XtItem canal = itens[linha];
    // A list that arrives after the viewer has left the section, or opened a
    // full-window player, selects its channel without a preview: one nobody
    // sees would still be heard behind the other page.
    const bool previa = Palco::previaPermitida();
    auto escolha = escolher(std::move(canal), previa);
    emit escolhaAutomaticaFeita();
    co_await std::move(escolha);
}

QCoro::Task<> DiretoState::select(XtItem canal) { return escolher(std::move(canal), true); }

QCoro::Task<> DiretoState::escolher(XtItem canal, bool previa) {
    QPointer self(this);
    const QString id = canal.id;
    ++m_selecoes;
    // One redraw: the stage shows the channel, without a guide, and previews it.
    m_escolhido = canal;
    m_guia.clear();
    m_modeloGuia->substituir({}, false);
    emit escolhidoChanged();
    emit linhaEscolhidaChanged();
    emit guiaChanged();
    // The same channel keeps its player; another one gets a new one.
    if (previa) setNoPalco(canal);
    UltimoCanal::guardar(id);
    auto guia = co_await Gateway::dayEpg(id);
    // An answer for a channel selected before is dropped.
    if (!self || !m_escolhido || m_escolhido->id != id) co_return;
    m_guia = std::move(guia);
    m_modeloGuia->substituir(m_guia, m_escolhido->tvArchive);
    emit guiaChanged();
}

void DiretoState::escolherFavoritos() {
    if (m_soFavoritos) return;
    m_soFavoritos = true;
    atualizarFavoritos();
    emit listaChanged();
    emit contagemChanged();
    emit linhaEscolhidaChanged();
}

void DiretoState::escolherCategoria(const QString& id) {
    m_soFavoritos = false;
    m_categoria = id;
    emit listaChanged();
    emit contagemChanged();
    emit linhaEscolhidaChanged();
    load();
}

void DiretoState::selecionar(int linha) {
    const XtItem* canal = lista()->item(linha);
    if (!canal) return;
    select(*canal);
}

void DiretoState::mover(int passo) {
    const int n = lista()->count();
    if (n == 0) return;
    const int atual = linhaEscolhida();
    const int alvo = atual < 0 ? 0 : std::clamp(atual + passo, 0, n - 1);
    if (alvo == atual) return;
    selecionar(alvo);
}

void DiretoState::verAgora() {
    if (!m_escolhido) return;
    UltimoCanal::guardar(m_escolhido->id);
    if (m_noPalco && m_noPalco->id == m_escolhido->id) return;  // already playing it
    setNoPalco(m_escolhido);
}

void DiretoState::ecraInteiro() {
    if (!m_escolhido) return;
    UltimoCanal::guardar(m_escolhido->id);
    // The handle keeps the last preview's view even after it stopped: only a
    // view of a preview that still plays can go full screen.
    QQuickItem* video = m_pega->video();
    if (video && m_noPalco) {
        QMetaObject::invokeMethod(video, "entrarEcraInteiro");
        return;
    }
    setNoPalco(m_escolhido);
}

void DiretoState::parar() { setNoPalco(std::nullopt); }

void DiretoState::desligarPalco() {
    if (m_noPalco) setNoPalco(std::nullopt);
}

void DiretoState::setNoPalco(std::optional<XtItem> canal) {
    const bool muda = canal.has_value() != m_noPalco.has_value() || (canal && canal->id != m_noPalco->id);
    m_noPalco = std::move(canal);
    if (muda) emit noPalcoChanged();
}

void DiretoState::atualizarFavoritos() {
    if (m_soFavoritos) m_favoritos->substituir(Favorites::byKind(kLive));
}

ModeloCatalogo* DiretoState::lista() const { return m_soFavoritos ? m_favoritos : m_canais; }

QString DiretoState::contagem() const {
    // No singular form: one channel is still "1 canais".
    if (m_soFavoritos) return QString::number(Favorites::byKind(kLive).size()) + QStringLiteral(" favoritos");
    return QString::number(m_canais->count()) + QStringLiteral(" canais");
}

QVariantMap DiretoState::escolhido() const { return m_escolhido ? m_escolhido->paraQml() : QVariantMap(); }
QString DiretoState::escolhidoId() const { return m_escolhido ? m_escolhido->id : QString(); }

int DiretoState::linhaEscolhida() const { return m_escolhido ? lista()->indiceDe(m_escolhido->id) : -1; }

QVariantMap DiretoState::noPalco() const { return m_noPalco ? m_noPalco->paraQml() : QVariantMap(); }
QString DiretoState::chavePalco() const { return m_noPalco ? QStringLiteral("stage-") + m_noPalco->id : QString(); }

QVariantMap DiretoState::programaAtual() const {
    const auto p = ProgramasPalco::de(m_guia);
    return p.atual ? entradaParaQml(m_guia[*p.atual]) : QVariantMap();
}

QVariantList DiretoState::aSeguir() const {
    const auto p = ProgramasPalco::de(m_guia);
    QVariantList r;
    for (int i = 0; i < 3; ++i) r.append(i < p.aSeguir.size() ? entradaParaQml(m_guia[p.aSeguir[i]]) : QVariantMap());
    return r;
}

}  // namespace velora
