#include "notif_bell_state.h"

#include "base/navegacao.h"
#include "notifications/notifications.h"

#include <QPointer>

namespace velora {

NotifBellState::NotifBellState(QObject* parent) : QObject(parent) {
    // The badge follows the store, not only this bell's own refresh: the
    // refresh started after the hello or by the news check may land first,
    // and the badge should not wait for a second copy of the same answer.
    QObject::connect(ContentNotifications::instancia(), &ContentNotifications::changed, this,
                     &NotifBellState::contagemChanged);
    if (!ContentNotifications::carregado()) carregar();
}

QCoro::Task<> NotifBellState::carregar() {
    QPointer<NotifBellState> self(this);
    co_await ContentNotifications::refresh();
    if (self) emit contagemChanged();
}

int NotifBellState::contagem() const { return ContentNotifications::count(); }

QVariantList NotifBellState::folha() const {
    QVariantList r;
    r.reserve(m_folha.size());
    for (const XtItem& it : m_folha) r << it.paraQml();
    return r;
}

void NotifBellState::open() {
    m_folha = ContentNotifications::items();
    ContentNotifications::markSeen();
    m_aberta = true;
    emit contagemChanged();
    emit folhaChanged();
}

void NotifBellState::fecharFolha() {
    if (!m_aberta) return;
    m_aberta = false;
    emit folhaChanged();
}

void NotifBellState::abrirItem(int i) {
    if (i < 0 || i >= m_folha.size()) return;
    const XtItem item = m_folha[i];
    fecharFolha();
    Navegacao::empurrar(Navegacao::Pagina::Detalhe, {{QStringLiteral("item"), item.paraQml()}});
}

}  // namespace velora
