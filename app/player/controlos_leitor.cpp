#include "controlos_leitor.h"
#include "base/reinicio.h"

namespace velora {

namespace {
[[maybe_unused]] const bool seamsRepostos =
    Reinicio::registar([] { ControlosLeitor::espera = std::chrono::milliseconds(3000); });
}  // namespace

ControlosLeitor::ControlosLeitor(QObject* parent) : QObject(parent) {
#ifdef VELORA_TEST_SEAMS
    // Window tests keep the controls up instead of racing their hiding.
    if (qEnvironmentVariableIsSet("VELORA_TEST_CONTROLOS_MS"))
        espera = std::chrono::milliseconds(qEnvironmentVariableIntValue("VELORA_TEST_CONTROLOS_MS"));
#endif
    m_esconder.setSingleShot(true);
    connect(&m_esconder, &QTimer::timeout, this, [this] {
        if (!m_retidos) setVisiveis(false);
    });
}

void ControlosLeitor::setVisiveis(bool visiveis) {
    if (visiveis == m_visiveis) return;
    m_visiveis = visiveis;
    emit visiveisChanged();
}

void ControlosLeitor::ponteiroMexeu() {
    setVisiveis(true);
    m_esconder.start(espera);
}

void ControlosLeitor::setRetidos(bool retidos) {
    if (retidos == m_retidos) return;
    m_retidos = retidos;
    // Let go: the usual wait starts from here.
    if (!retidos && m_visiveis) m_esconder.start(espera);
    emit retidosChanged();
}

}  // namespace velora
