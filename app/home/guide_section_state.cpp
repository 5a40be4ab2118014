#include "guide_section_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"
#include "minuto.h"

#include <QPointer>

namespace velora {

GuideSectionState::GuideSectionState(QObject* parent)
    : SecaoCarregavel(parent), m_canais(new ModeloCatalogo(this)), m_guia(new ModeloGuia(this)) {
    // A programme that ends while its guide is shown becomes replayable, and
    // the progress moves; the rows change in place, the scroll stays.
    connect(Minuto::instancia(), &Minuto::passou, m_guia, &ModeloGuia::atualizar);
}

void GuideSectionState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    carregar();
}

QCoro::Task<> GuideSectionState::carregar() {
    QPointer self(this);
    auto canais = co_await Gateway::items(QStringLiteral("live"), QStringLiteral("*"));
    if (!self) co_return;
    // A failed list keeps the progress indicator: there is nothing to show.
    if (!canais.ok()) {
        emit carregado();
        co_return;
    }
    m_canais->substituir(std::move(canais).valor());
    setACarregar(false);
    emit carregado();
    if (m_canais->count() == 0) co_return;
    XtItem primeiro = m_canais->itens().first();
    co_await select(std::move(primeiro));
}

QCoro::Task<> GuideSectionState::select(XtItem canal) {
    QPointer self(this);
    const QString id = canal.id;
    m_escolhido = std::move(canal);
    m_aCarregarGuia = true;
    m_guia->substituir({}, false);
    emit escolhidoChanged();
    emit guiaChanged();
    auto guia = co_await Gateway::dayEpg(id);
    // Only the selected channel's answer ends the loading.
    if (!self || !m_escolhido || m_escolhido->id != id) co_return;
    m_guia->substituir(std::move(guia), m_escolhido->tvArchive);
    m_aCarregarGuia = false;
    emit guiaChanged();
}

void GuideSectionState::selecionar(int linha) {
    if (const XtItem* canal = m_canais->item(linha)) select(*canal);
}

void GuideSectionState::rever(int indice) {
    const auto& guia = m_guia->entradas();
    if (!m_escolhido || indice < 0 || indice >= guia.size()) return;
    // Asked again here: the clock may have moved since the row was drawn.
    if (!ModeloGuia::podeRever(m_escolhido->tvArchive, guia[indice])) return;
    replay(guia[indice]);
}

QCoro::Task<> GuideSectionState::replay(EpgEntry entrada) {
    if (!m_escolhido) co_return;
    QPointer self(this);
    const XtItem canal = *m_escolhido;
    Navegacao::mensagem(QStringLiteral("A preparar o replay…"));
    const auto url = co_await Gateway::catchupUrl(canal.id, entrada);
    if (!self) co_return;
    Navegacao::esconderMensagem();
    if (!url) {
        Navegacao::mensagem(QStringLiteral("Replay indisponível para este programa."));
        co_return;
    }
    // Live: software decoding, the deinterlacing filter, no resume position.
    QVariantMap args;
    args.insert(QStringLiteral("titulo"), canal.name + QStringLiteral(" · ") + entrada.title);
    args.insert(QStringLiteral("url"), *url);
    args.insert(QStringLiteral("live"), true);
    args.insert(QStringLiteral("embutido"), false);
    args.insert(QStringLiteral("capa"), canal.icon().value_or(QString()));
    Navegacao::empurrar(Navegacao::Pagina::Player, args);
}

int GuideSectionState::linhaEscolhida() const { return m_escolhido ? m_canais->indiceDe(m_escolhido->id) : -1; }

}  // namespace velora
