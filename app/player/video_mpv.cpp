#include "video_mpv.h"

#include "base/registo.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>

namespace velora {
namespace {

void* enderecoGl(void*, const char* nome) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(QByteArray(nome))) : nullptr;
}

class Renderizador : public QQuickFramebufferObject::Renderer {
public:
    ~Renderizador() override {
        // Render thread, OpenGL context current: the context goes first, then
        // our share of the handle (which may be the last one).
        if (m_contexto) mpv_render_context_free(m_contexto);
        m_contexto = nullptr;
        if (m_motor) m_motor->comContexto = false;
        m_motor.reset();
        m_ponte.reset();
    }

    void synchronize(QQuickFramebufferObject* item) override {
        auto* video = static_cast<VideoMpv*>(item);
        if (!m_ponte) m_ponte = video->ponte();
        // One render context per handle: a player swapped under the item is not drawn.
        if (!m_motor) m_motor = video->motor();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& tamanho) override {
        criarContexto();
        return new QOpenGLFramebufferObject(tamanho);
    }

    void render() override {
        criarContexto();
        if (!m_contexto) return;
        QOpenGLFramebufferObject* fbo = framebufferObject();
        mpv_opengl_fbo alvo{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        // mpv's unflipped output into a framebuffer object is already in OpenGL's
        // bottom-up order, which is what the item's texture node expects.
        int inverter = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &alvo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &inverter},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_contexto, params);
    }

private:
    void criarContexto() {
        if (m_contexto || !m_motor || !m_motor->valido() || !QOpenGLContext::currentContext()) return;
        mpv_opengl_init_params gl{enderecoGl, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_contexto, m_motor->handle(), params) < 0) {
            qCWarning(lcPlayer) << "sem contexto de desenho do motor";
            m_contexto = nullptr;
            m_motor.reset();  // not tried again for this handle
            return;
        }
        // Called from the engine's threads; the bridge queues it to the item.
        mpv_render_context_set_update_callback(
            m_contexto,
            [](void* p) { QMetaObject::invokeMethod(static_cast<PonteVideo*>(p), &PonteVideo::novoFrame, Qt::QueuedConnection); },
            m_ponte.get());
        m_motor->comContexto = true;
        QMetaObject::invokeMethod(m_ponte.get(), &PonteVideo::contextoCriado, Qt::QueuedConnection);
    }

    std::shared_ptr<MotorMpv> m_motor;
    std::shared_ptr<PonteVideo> m_ponte;
    mpv_render_context* m_contexto = nullptr;
};

}  // namespace

VideoMpv::VideoMpv(QQuickItem* parent)
    : QQuickFramebufferObject(parent),
      // The bridge lives on the user-interface thread; whichever side lets go
      // last (possibly the render thread) only schedules its deletion.
      m_ponte(new PonteVideo, [](PonteVideo* p) { p->deleteLater(); }) {
    connect(m_ponte.get(), &PonteVideo::novoFrame, this, &QQuickItem::update);
    connect(m_ponte.get(), &PonteVideo::contextoCriado, this, [this] {
        if (m_leitor) m_leitor->contextoPronto();
    });
}

VideoMpv::~VideoMpv() {
    if (m_leitor) m_leitor->vistaDesligada();
}

QQuickFramebufferObject::Renderer* VideoMpv::createRenderer() const { return new Renderizador; }

void VideoMpv::setLeitor(Leitor* leitor) {
    if (leitor == m_leitor) return;
    if (m_leitor) m_leitor->vistaDesligada();
    m_leitor = leitor;
    if (m_leitor) m_leitor->vistaLigada();
    emit leitorChanged();
    update();
}

std::shared_ptr<MotorMpv> VideoMpv::motor() const {
    if (!m_leitor) return nullptr;
    return m_leitor->motor();
}

}  // namespace velora
