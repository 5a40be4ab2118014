#include "filtro_erros.h"

namespace velora {

bool FiltroErros::deixarPassar(const QString& mensagem, qint64 agora) {
    while (!m_envios.empty() && m_envios.front() <= agora - 60) m_envios.pop_front();
    // Forget messages whose window has passed, so a long session's many
    // different messages do not pile up.
    if (m_ultimos.size() > 4 * kMaximoPorMinuto)
        m_ultimos.removeIf([agora](const auto& e) { return e.value() <= agora - kJanelaRepeticao; });
    if (const auto it = m_ultimos.constFind(mensagem);
        it != m_ultimos.constEnd() && it.value() > agora - kJanelaRepeticao)
        return false;
    if (int(m_envios.size()) >= kMaximoPorMinuto) return false;
    m_ultimos.insert(mensagem, agora);
    m_envios.push_back(agora);
    return true;
}

}  // namespace velora
