#include "channel_row_state.h"

#include "minuto.h"

#include "gateway/gateway.h"

#include <QPointer>

namespace velora {

ChannelRowState::ChannelRowState(QObject* parent) : QObject(parent) {
    connect(Minuto::instancia(), &Minuto::passou, this, &ChannelRowState::aoMinuto);
}

void ChannelRowState::aoMinuto() {
    emit progressoChanged();
    // The programme shown has ended when the cache let go of it: ask again,
    // keeping the old line until the next programme arrives.
    if (m_agora && m_agora->now && !m_bilhete && !m_canalId.isEmpty() && !Gateway::nowNextGuardado(m_canalId)) pedir();
}

void ChannelRowState::pedir() {
    const QString id = m_canalId;
    m_bilhete = FilaAgora::pedir(id, [this, id](const NowNext& nn) {
        if (id != m_canalId) return;
        m_agora = nn;
        m_bilhete.reset();
        emit agoraChanged();
        emit progressoChanged();
    });
}

void ChannelRowState::setCanalId(const QString& id) {
    if (id == m_canalId) return;
    m_canalId = id;
    // Whatever was held or asked belongs to the previous channel.
    m_bilhete.reset();
    const bool tinha = m_agora.has_value();
    m_agora.reset();
    emit canalIdChanged();
    if (!id.isEmpty()) pedir();
    if (tinha && !m_agora) {
        emit agoraChanged();
        emit progressoChanged();
    }
}

QString ChannelRowState::inicio() const { return m_agora && m_agora->now ? m_agora->now->start : QString(); }

QString ChannelRowState::linha() const {
    if (!m_agora) return QStringLiteral("A carregar…");
    if (!m_agora->now || m_agora->now->title.isEmpty()) return QStringLiteral("Sem informação");
    return m_agora->now->title;
}

double ChannelRowState::progresso() const { return m_agora && m_agora->now ? m_agora->now->progress() : 0.0; }

}  // namespace velora
