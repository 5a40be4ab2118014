/*
 * Keeps one connection to the window that shows a Qt Quick item and switches that window in and
 * out of full screen. setVista and the item's windowChanged both lead to ligarJanela, which moves
 * the visibility connection; aoMudarVisibilidade then corrects m_ecraInteiro when the window
 * leaves full screen by itself. alternarEcraInteiro saves the state that sairDoEcraInteiro
 * restores.
 */
#include "janela_leitor.h"

namespace velora {

void JanelaLeitor::setVista(QQuickItem* vista) {
    if (vista == m_vista) return;
    if (m_vista) disconnect(m_vista, &QQuickItem::windowChanged, this, nullptr);
    m_vista = vista;
    if (m_vista) {
        connect(m_vista, &QQuickItem::windowChanged, this, &JanelaLeitor::ligarJanela);
        ligarJanela(m_vista->window());
    } else {
        ligarJanela(nullptr);
    }
    emit vistaChanged();
}

void JanelaLeitor::ligarJanela(QQuickWindow* janela) {
    if (janela == m_janela) return;
    disconnect(m_visibilidade);
    m_janela = janela;
    if (m_janela)
        m_visibilidade = connect(m_janela, &QWindow::visibilityChanged, this, &JanelaLeitor::aoMudarVisibilidade);
}

void JanelaLeitor::aoMudarVisibilidade(QWindow::Visibility v) {
    // Full screen left through the window manager rather than through us.
    if (m_ecraInteiro && (v == QWindow::Windowed || v == QWindow::Maximized)) {
        m_ecraInteiro = false;
        emit ecraInteiroChanged();
    }
    emit visibilidadeMudou(v);
}

void JanelaLeitor::alternarEcraInteiro() {
    if (m_ecraInteiro) {
        sairDoEcraInteiro();
        return;
    }
    if (!m_janela) return;
    // Read before showFullScreen, after which the window would report its full-screen state and
    // geometry instead.
    m_maximizadaAntes = m_janela->visibility() == QWindow::Maximized;
    m_geometriaAntes = m_janela->geometry();
    m_ecraInteiro = true;
    emit ecraInteiroChanged();
    m_janela->showFullScreen();
}

void JanelaLeitor::sairDoEcraInteiro() {
    if (!m_ecraInteiro) return;
    // Cleared before the window changes, so the visibility change that follows does not make
    // aoMudarVisibilidade emit ecraInteiroChanged a second time.
    m_ecraInteiro = false;
    if (m_janela) {
        if (m_maximizadaAntes) {
            m_janela->showMaximized();
        } else {
            m_janela->showNormal();
            m_janela->setGeometry(m_geometriaAntes);
        }
    }
    emit ecraInteiroChanged();
}

}  // namespace velora
