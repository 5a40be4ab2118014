#include "video_mpv.h"

#include "base/registo.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>
#include <QThreadPool>
#include <cstdlib>
#include <cstring>

namespace velora {
namespace {

void* enderecoGl(void*, const char* nome) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(QByteArray(nome))) : nullptr;
}

// The engine's video output waits, up to 200 ms, for each frame it hands over
// to be drawn. A context about to be let go of has its waiting frame taken
// without drawing, so the engine it belongs to is not held that long on its
// way down, and neither is the render thread, whose freeing of the context
// waits for that engine's video output to close.
// Skipping still reaches OpenGL: without a current context nothing is done.
void soltarFrame(mpv_render_context* contexto) {
    if (!QOpenGLContext::currentContext()) return;
    if (!(mpv::render_context_update(contexto) & MPV_RENDER_UPDATE_FRAME)) return;
    int saltar = 1, esperar = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &saltar},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &esperar},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv::render_context_render(contexto, params);
}

// A render context just made: the engine's "new frame", called from its
// threads, is queued to the item through the bridge; the handle has its one
// context; the player hears it may load its address.
void anunciarContexto(mpv_render_context* contexto, MotorMpv& motor, PonteVideo* ponte) {
    mpv::render_context_set_update_callback(
        contexto,
        [](void* p) {
            QMetaObject::invokeMethod(static_cast<PonteVideo*>(p), &PonteVideo::novoFrame, Qt::QueuedConnection);
        },
        ponte);
    motor.comContexto = true;
    QMetaObject::invokeMethod(ponte, &PonteVideo::contextoCriado, Qt::QueuedConnection);
}

// A render context let go of, with what it needs until it is freed: its share
// of the handle (the handle must outlive it) and the bridge its callback knew.
struct ContextoPorLibertar {
    mpv_render_context* contexto = nullptr;
    std::shared_ptr<MotorMpv> motor;
    std::shared_ptr<PonteVideo> ponte;

    // Render thread, OpenGL context current: the context goes first, then the
    // share of the handle (which may be the last one).
    void libertar() {
        if (contexto) {
            soltarFrame(contexto);
            mpv::render_context_free(contexto);
        }
        contexto = nullptr;
        if (motor) motor->comContexto = false;
        motor.reset();
        ponte.reset();
    }
};

// Frees a render context after the frame has been shown. Freeing waits for
// the engine to take its video output down (a playing channel: some 150 ms);
// done while the scene graph synchronises, as when the item goes, it held
// the interface thread and the very frame that makes the next channel's
// render context, so switching channels took twice as long as opening one.
// After the swap the next channel is already loading on the engine's threads.
class Libertacao : public QRunnable {
public:
    Libertacao(ContextoPorLibertar c, QOpenGLContext* gl, QSurface* superficie)
        : m_c(std::move(c)), m_gl(gl), m_superficie(superficie) {}
    ~Libertacao() override {
        // Not run (the window went first): freed now, as well as can be.
        if (m_c.contexto) libertar();
    }
    void run() override { libertar(); }

private:
    void libertar() {
        if (m_gl && QOpenGLContext::currentContext() != m_gl && m_superficie) m_gl->makeCurrent(m_superficie);
        m_c.libertar();
    }
    ContextoPorLibertar m_c;
    QPointer<QOpenGLContext> m_gl;
    QSurface* m_superficie;
};

class Renderizador : public QQuickFramebufferObject::Renderer {
public:
    ~Renderizador() override {
        ContextoPorLibertar c{m_contexto, std::move(m_motor), std::move(m_ponte)};
        m_contexto = nullptr;
        if (!c.contexto) {
            c.libertar();
            return;
        }
        // Its frames have nowhere to go from now on.
        mpv::render_context_set_update_callback(c.contexto, nullptr, nullptr);
        soltarFrame(c.contexto);
        if (m_janela && m_janela->isExposed() && QOpenGLContext::currentContext()) {
            auto tarefa = std::make_unique<Libertacao>(std::move(c), QOpenGLContext::currentContext(), m_janela);
            m_janela->scheduleRenderJob(tarefa.release(), QQuickWindow::AfterSwapStage);
            return;
        }
        // A window that draws no more frames would never run the job.
        c.libertar();
    }

    void synchronize(QQuickFramebufferObject* item) override {
        auto* video = static_cast<VideoMpv*>(item);
        m_janela = video->window();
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
        mpv::render_context_render(m_contexto, params);
    }

private:
    void criarContexto() {
        if (m_contexto || !m_motor || !m_motor->valido() || !QOpenGLContext::currentContext()) return;
        mpv_opengl_init_params gl{enderecoGl, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv::render_context_create(&m_contexto, m_motor->handle(), params) < 0) {
            qCWarning(lcPlayer) << "sem contexto de desenho do motor";
            m_contexto = nullptr;
            m_motor.reset();  // not tried again for this handle
            return;
        }
        anunciarContexto(m_contexto, *m_motor, m_ponte.get());
    }

    std::shared_ptr<MotorMpv> m_motor;
    std::shared_ptr<PonteVideo> m_ponte;
    mpv_render_context* m_contexto = nullptr;
    QPointer<QQuickWindow> m_janela;
};

// Frames drawn by the engine into memory, for Qt Quick's software renderer.
// The buffer's rows and start are aligned to 64 bytes, as the engine's
// converter wants them for its fast path.
struct Quadro {
    uchar* dados = nullptr;
    QImage imagem;
    Quadro() = default;
    Quadro(const Quadro&) = delete;
    Quadro& operator=(const Quadro&) = delete;
    ~Quadro() { std::free(dados); }

    bool preparar(QSize tamanho) {
        if (!tamanho.isEmpty() && imagem.size() == tamanho) return true;
        imagem = QImage();
        std::free(dados);
        dados = nullptr;
        if (tamanho.isEmpty()) return false;
        const qsizetype linha = (qsizetype(tamanho.width()) * 4 + 63) / 64 * 64;
        dados = static_cast<uchar*>(std::aligned_alloc(64, size_t(linha) * size_t(tamanho.height())));
        if (!dados) return false;
        std::memset(dados, 0, size_t(linha) * size_t(tamanho.height()));
        imagem = QImage(dados, tamanho.width(), tamanho.height(), linha, QImage::Format_RGB32);
        return true;
    }
};

}  // namespace

struct DesenhoEmMemoria {
    mpv_render_context* contexto = nullptr;
    std::shared_ptr<MotorMpv> motor;
    Quadro quadro;
    bool desenhado = false;  // the buffer holds a frame of this size

    ~DesenhoEmMemoria() {
        if (!contexto) return;
        mpv::render_context_set_update_callback(contexto, nullptr, nullptr);
        // Freeing waits for the engine to take its video output down (some
        // 150 ms while playing): not on the interface thread, which is the
        // one that draws here. The handle's share goes with it.
        QThreadPool::globalInstance()->start(
            [c = ContextoPorLibertar{contexto, std::move(motor), nullptr}]() mutable { c.libertar(); });
    }
};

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

QSGNode* VideoMpv::updatePaintNode(QSGNode* antigo, UpdatePaintNodeData* dados) {
    if (window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return desenharEmMemoria(antigo);
    return QQuickFramebufferObject::updatePaintNode(antigo, dados);
}

// Software renderer: runs on the interface thread, while it draws the window.
QSGNode* VideoMpv::desenharEmMemoria(QSGNode* antigo) {
    if (!m_memoria) m_memoria = std::make_unique<DesenhoEmMemoria>();
    DesenhoEmMemoria& d = *m_memoria;
    const auto motor = this->motor();
    if (!d.contexto && motor && motor->valido() && !motor->comContexto) {
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv::render_context_create(&d.contexto, motor->handle(), params) < 0) {
            qCWarning(lcPlayer) << "sem contexto de desenho do motor";
            d.contexto = nullptr;
        } else {
            d.motor = motor;
            anunciarContexto(d.contexto, *motor, m_ponte.get());
        }
    }
    const QSize tamanho = (size() * window()->effectiveDevicePixelRatio()).toSize();
    // A buffer of another size holds no frame yet: the current one is drawn
    // into it even when the engine has no new one.
    if (d.quadro.imagem.size() != tamanho) d.desenhado = false;
    if (!d.contexto || !d.quadro.preparar(tamanho)) {
        delete antigo;
        return nullptr;
    }
    const bool novo = (mpv::render_context_update(d.contexto) & MPV_RENDER_UPDATE_FRAME) != 0;
    const bool mudou = novo || !d.desenhado;
    if (mudou) {
        int medida[2] = {tamanho.width(), tamanho.height()};
        char formato[] = "bgr0";  // QImage::Format_RGB32's bytes in memory
        size_t linha = size_t(d.quadro.imagem.bytesPerLine());
        // Never wait for the frame's time: this thread draws the whole window.
        int esperar = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, medida},
                                     {MPV_RENDER_PARAM_SW_FORMAT, formato},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &linha},
                                     {MPV_RENDER_PARAM_SW_POINTER, d.quadro.dados},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &esperar},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv::render_context_render(d.contexto, params) >= 0) d.desenhado = true;
    }
    auto* no = static_cast<QSGImageNode*>(antigo);
    if (!no) {
        no = window()->createImageNode();
        no->setOwnsTexture(true);
    }
    // The software renderer's texture holds its own copy of the pixels; the
    // node owns it, and frees the one before when given the next. Only a
    // changed texture marks the item's rectangle to be drawn again.
    if (mudou || !no->texture()) {
        no->setTexture(window()->createTextureFromImage(d.quadro.imagem));
        no->markDirty(QSGNode::DirtyMaterial);
    }
    no->setRect(boundingRect());
    return no;
}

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
