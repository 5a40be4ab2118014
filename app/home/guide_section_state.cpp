#include "guide_section_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"
#include "programas_palco.h"

#include <QPointer>

namespace velora {

GuideSectionState::GuideSectionState(QObject* parent) : QObject(parent), m_canais(new ModeloCatalogo(this)) {}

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
    m_aCarregar = false;
    emit aCarregarChanged();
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
    m_guia.clear();
    emit escolhidoChanged();
    emit guiaChanged();
    auto guia = co_await Gateway::dayEpg(id);
    // Only the selected channel's answer ends the loading.
    if (!self || !m_escolhido || m_escolhido->id != id) co_return;
    m_guia = std::move(guia);
    m_aCarregarGuia = false;
    emit guiaChanged();
}

void GuideSectionState::selecionar(int linha) {
    if (const XtItem* canal = m_canais->item(linha)) select(*canal);
}

bool GuideSectionState::podeRever(const XtItem& canal, const EpgEntry& e) { return canal.tvArchive && e.isPast(); }

void GuideSectionState::rever(int indice) {
    if (!m_escolhido || indice < 0 || indice >= m_guia.size()) return;
    if (!podeRever(*m_escolhido, m_guia[indice])) return;
    replay(m_guia[indice]);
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
    Navegacao::empurrar(QStringLiteral("player"), args);
}

int GuideSectionState::linhaAgora() const {
    for (qsizetype i = 0; i < m_guia.size(); ++i)
        if (m_guia[i].nowPlaying) return int(i);
    return -1;
}

int GuideSectionState::linhaEscolhida() const { return m_escolhido ? m_canais->indiceDe(m_escolhido->id) : -1; }

QVariantList GuideSectionState::guia() const {
    QVariantList r;
    r.reserve(m_guia.size());
    for (const EpgEntry& e : m_guia) {
        QVariantMap m = entradaParaQml(e);
        m.insert(QStringLiteral("podeRever"), m_escolhido && podeRever(*m_escolhido, e));
        r.append(m);
    }
    return r;
}

}  // namespace velora
