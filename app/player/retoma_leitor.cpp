/*
 * The repeating timer and the closing call share one send, which reads the player's mirrored
 * position and duration at that moment.
 */
#include "retoma_leitor.h"
#include "base/reinicio.h"

#include "gateway/gateway.h"
#include "leitor.h"

namespace velora {

namespace {
[[maybe_unused]] const bool seamsRepostos =
    Reinicio::registar([] { RetomaLeitor::periodo = std::chrono::milliseconds(15000); });
}  // namespace

void RetomaLeitor::comecar(const QString& id) {
    m_id = id;
    // Replacing the timer destroys the earlier one, so a second call restarts the period instead
    // of doubling the sends.
    m_timer = std::make_unique<QTimer>();
    connect(m_timer.get(), &QTimer::timeout, this, &RetomaLeitor::enviar);
    m_timer->start(periodo);
}

void RetomaLeitor::ultima(const QString& id) {
    m_timer.reset();
    m_id = id;
    enviar();
}

void RetomaLeitor::enviar() {
    const qint64 posicao = m_leitor->posicaoMs();
    const qint64 duracao = m_leitor->duracaoMs();
    // A film closed before its duration is known sends nothing.
    if (posicao > 0 && duracao > 0) Gateway::guardarRetoma(m_id, posicao, duracao);  // not waited for
}

}  // namespace velora
