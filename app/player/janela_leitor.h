#pragma once
// The window a full-window player plays in: full screen on request (what it
// replaced, maximised or a geometry, comes back on leaving), and the window's
// state changes the player reacts to. Follows its view to whatever window
// the view is shown in.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>

namespace velora {

class JanelaLeitor : public QObject {
    Q_OBJECT

public:
    explicit JanelaLeitor(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QQuickItem* vista() const { return m_vista; }
    void setVista(QQuickItem* vista);
    [[nodiscard]] bool ecraInteiro() const { return m_ecraInteiro; }
    void alternarEcraInteiro();
    void sairDoEcraInteiro();

signals:
    void vistaChanged();
    void ecraInteiroChanged();
    // Only the window's state: losing the focus to another window is not reported.
    void visibilidadeMudou(QWindow::Visibility v);

private:
    void ligarJanela(QQuickWindow* janela);
    void aoMudarVisibilidade(QWindow::Visibility v);

    QPointer<QQuickItem> m_vista;
    QPointer<QQuickWindow> m_janela;
    QMetaObject::Connection m_visibilidade;
    bool m_ecraInteiro = false;
    // What full screen replaced, to give it back on leaving.
    QRect m_geometriaAntes;
    bool m_maximizadaAntes = false;
};

}  // namespace velora
