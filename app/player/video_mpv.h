#pragma once
// The video item: draws the player's picture through libmpv's OpenGL render
// API on Qt Quick's render thread. The render context is made when the first
// framebuffer is, which is before the player loads its first address (the
// player holds the address until then), and is freed on the render thread
// when the renderer goes, before the renderer lets go of the handle.
#include "leitor.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

namespace velora {

// Carries the engine's "new frame" and "context made" from the engine's and
// the render threads to the item on the user-interface thread. It outlives
// the item for as long as the renderer may still call it.
class PonteVideo : public QObject {
    Q_OBJECT
signals:
    void novoFrame();
    void contextoCriado();
};

struct DesenhoEmMemoria;

class VideoMpv : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velora::Leitor* leitor READ leitor WRITE setLeitor NOTIFY leitorChanged)

public:
    explicit VideoMpv(QQuickItem* parent = nullptr);
    ~VideoMpv() override;

    [[nodiscard]] Renderer* createRenderer() const override;
    // With OpenGL, the framebuffer's path; with Qt Quick's software renderer
    // (a machine without a GPU), the engine draws each frame into memory and
    // only this item's rectangle of the window is drawn again.
    QSGNode* updatePaintNode(QSGNode* antigo, UpdatePaintNodeData* dados) override;
    [[nodiscard]] Leitor* leitor() const { return m_leitor; }
    void setLeitor(Leitor* leitor);

    // For the renderer, in its synchronize step (user-interface thread blocked).
    [[nodiscard]] std::shared_ptr<MotorMpv> motor() const;
    [[nodiscard]] std::shared_ptr<PonteVideo> ponte() const { return m_ponte; }

    // Asks the player screen this view belongs to for full screen (the stage
    // reaches its preview's view through LeitorPega, not the screen).
    Q_INVOKABLE void entrarEcraInteiro() { emit ecraInteiroPedido(); }

signals:
    void leitorChanged();
    void ecraInteiroPedido();

private:
    QSGNode* desenharEmMemoria(QSGNode* antigo);

    QPointer<Leitor> m_leitor;
    std::shared_ptr<PonteVideo> m_ponte;
    std::unique_ptr<DesenhoEmMemoria> m_memoria;  // software renderer only
};

}  // namespace velora
