#include "pulse_state.h"

#include <QList>

namespace velora {
namespace {

// The dots' shared clock (not the app's wall clock, base/relogio.h).
struct RelogioPulsos {
    QTimer timer;
    QElapsedTimer desde;
    QList<PulseState*> ativos;
    std::function<qint64()> agora;

    qint64 agoraMs() { return agora ? agora() : desde.elapsed(); }
};

RelogioPulsos& relogio() {
    static RelogioPulsos* r = [] {
        auto* novo = new RelogioPulsos;  // lives as long as the process's event loop
        novo->desde.start();
        novo->timer.setInterval(PulseState::kPasso);
        novo->timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&novo->timer, &QTimer::timeout, [] { PulseState::passo(); });
        return novo;
    }();
    return *r;
}

}  // namespace

PulseState::PulseState(QObject* parent) : QObject(parent) {}

PulseState::~PulseState() { setAtivo(false); }

void PulseState::setAtivo(bool ativo) {
    if (ativo == m_ativo) return;
    m_ativo = ativo;
    RelogioPulsos& r = relogio();
    if (ativo) {
        r.ativos.append(this);
        atualizar(r.agoraMs());
        if (!r.timer.isActive()) r.timer.start();
    } else {
        r.ativos.removeOne(this);
        // The last dot gone: nothing asks for frames any more.
        if (r.ativos.isEmpty()) r.timer.stop();
    }
    emit ativoChanged();
}

void PulseState::atualizar(qint64 agoraMs) {
    const qint64 ciclo = kCiclo.count();
    const double fase = double(((agoraMs % ciclo) + ciclo) % ciclo) / double(ciclo);
    if (fase == m_fase) return;
    m_fase = fase;
    emit faseChanged();
}

void PulseState::passo() {
    RelogioPulsos& r = relogio();
    const qint64 agora = r.agoraMs();
    // A copy: a dot's change may make another go.
    const QList<PulseState*> ativos = r.ativos;
    for (PulseState* p : ativos)
        if (r.ativos.contains(p)) p->atualizar(agora);
}

bool PulseState::relogioACorrer() { return relogio().timer.isActive(); }
int PulseState::ativos() { return int(relogio().ativos.size()); }
void PulseState::definirRelogio(std::function<qint64()> agoraMs) { relogio().agora = std::move(agoraMs); }

}  // namespace velora
