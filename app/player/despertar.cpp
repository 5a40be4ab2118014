#include "despertar.h"

#include "base/ecra_acordado.h"

#include <atomic>

namespace velora {
namespace {

// The runner counts holds per owner; each player gets a name of its own so
// that one closing never ends another's hold.
QString novoDono() {
    static std::atomic<quint64> proximo{1};
    return QStringLiteral("leitor-%1").arg(proximo++);
}

}  // namespace

Despertar::Despertar(Leitor* leitor) : QObject(leitor), m_leitor(leitor), m_dono(novoDono()) {
    connect(leitor, &Leitor::pausaChanged, this, &Despertar::seguir);
    connect(leitor, &Leitor::ociosoChanged, this, &Despertar::seguir);
    seguir();
}

Despertar::~Despertar() {
    if (m_segura) EcraAcordado::largar(m_dono);
}

void Despertar::seguir() {
    // Waiting for the network (paused-for-cache) still counts as playing: the
    // picture comes back on its own, and the screen should be on when it does.
    const bool aTocar = m_leitor->valido() && !m_leitor->pausa() && !m_leitor->ocioso();
    if (aTocar == m_segura) return;
    m_segura = aTocar;
    if (aTocar) EcraAcordado::segurar(m_dono);
    else EcraAcordado::largar(m_dono);
}

}  // namespace velora
