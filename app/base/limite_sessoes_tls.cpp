#include "limite_sessoes_tls.h"

#include "rede.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace velora {

LimiteSessoesTls::LimiteSessoesTls(QNetworkAccessManager* gestor, int apertos)
    : QObject(gestor), m_gestor(gestor), m_limite(std::max(1, apertos)) {
    connect(gestor, &QNetworkAccessManager::encrypted, this, [this] { ++m_apertos; });
    // Not from inside the reply's own signal: the manager's connection thread
    // may still be handing that connection back. A queued call comes after.
    connect(gestor, &QNetworkAccessManager::finished, this, [this] {
        if (m_apertos >= m_limite)
            QMetaObject::invokeMethod(this, &LimiteSessoesTls::talvezLargar, Qt::QueuedConnection);
    });
}

void LimiteSessoesTls::talvezLargar() {
    if (m_apertos < m_limite) return;
    // Letting go of the connections ends the requests on them: only when none
    // is open.
    if (Rede::haPedidosAbertos(m_gestor)) return;
    m_gestor->clearConnectionCache();
    m_apertos = 0;
    ++m_largadas;
}

}  // namespace velora
