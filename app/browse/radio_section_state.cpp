/*
 * Fetches the stations once, fills the row model that QML shows, and turns a chosen row into a
 * push of the player page.
 */
#include "radio_section_state.h"

#include "base/navegacao.h"
#include "gateway/gateway.h"

#include <QPointer>

namespace velora {

RadioSectionState::RadioSectionState(QObject* parent) : SecaoCarregavel(parent), m_estacoes(new ModeloCatalogo(this)) {}

void RadioSectionState::iniciar() {
    // The first call sets the flag, so iniciar called again starts no second request.
    if (std::exchange(m_iniciado, true)) return;
    carregar();
}

QCoro::Task<> RadioSectionState::carregar() {
    QPointer self(this);
    auto estacoes = co_await Gateway::radio();
    if (!self) co_return;
    // A failed list keeps the progress indicator for the life of the home page.
    if (estacoes.ok()) {
        // The rows go in before the flag drops: contagem notifies through aCarregarChanged, so the
        // count must already be the new one when QML reads it again.
        m_estacoes->substituir(std::move(estacoes).valor());
        setACarregar(false);
    }
    emit carregado();
}

void RadioSectionState::tocar(int linha) {
    if (const XtItem* e = m_estacoes->item(linha)) play(*e);
}

void RadioSectionState::play(const XtItem& estacao) {
    if (estacao.url().isEmpty()) return;
    QVariantMap args;
    args.insert(QStringLiteral("titulo"), estacao.name);
    args.insert(QStringLiteral("url"), estacao.url());
    args.insert(QStringLiteral("live"), false);
    args.insert(QStringLiteral("embutido"), false);
    args.insert(QStringLiteral("idRetoma"), estacao.id);
    // A station without an icon still passes capa, as an empty string.
    args.insert(QStringLiteral("capa"), estacao.icon().value_or(QString()));
    Navegacao::empurrar(Navegacao::Pagina::Player, args);
}

QString RadioSectionState::contagem() const {
    return QString::number(m_estacoes->count()) + QStringLiteral(" estações");
}

}  // namespace velora
