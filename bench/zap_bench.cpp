// Channel switching (zap) in a window, against a bare libmpv client, and the
// memory a long evening of switching leaves behind. The simulator is
// embedded and serves real live channels (endless MPEG-TS over HTTPS).
//
// Zap: from the open request of a new player (a new `Leitor` and `VideoMpv`
// per channel, as the stage preview does) to the window's first swap after
// the first video frame reached the item; against a bare client opening the
// same channel on its own offscreen OpenGL context through the render API
// (mpv_create to the first rendered frame, glFinish). Medians, and their ratio.
//
// Memory: resident size after 10 and after N switches, and the mpv handles
// still alive once the last player is closed (none also means no render
// context: each is freed before its handle's last share goes).
//
//   zap_bench [--trocas N] [--memoria N] [--opcao nome=valor]...
//
// --opcao adds an engine option to every handle of both sides (to try a
// setting before and after).
#include "bench/comum.h"
#include "player/leitor.h"
#include "player/motor_mpv.h"
#include "player/video_mpv.h"
#include "sim/simulador.h"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace velora;
using velora::bench::mediana;

namespace {

qint64 rssKb() { return bench::kbDe("VmRSS:"); }

// The app's way: a new player and video item per channel in one window.
class Janela {
public:
    Janela() {
        vista.setResizeMode(QQuickView::SizeRootObjectToView);
        vista.resize(640, 360);
        vista.show();
        QObject::connect(&vista, &QQuickWindow::frameSwapped, &vista, [this] {
            if (m_comFrame && !m_desenhado) m_desenhado = true;
        });
    }

    // Where the time of the last switch went, in milliseconds from its start:
    // the render context made, the first frame the engine handed over with
    // something loaded, and the swap that showed it.
    struct Fases {
        double leitor = -1, contexto = -1, primeiroFrame = -1, swap = -1;
    } fases;

    // Milliseconds from the open request to the first swap with a frame; -1 on failure.
    double trocar(const QString& url) {
        fechar();
        m_comFrame = m_desenhado = false;
        fases = {};
        QElapsedTimer t;
        t.start();
        m_leitor = std::make_unique<Leitor>();
        fases.leitor = double(t.nsecsElapsed()) / 1e6;
        m_video = std::make_unique<VideoMpv>(vista.contentItem());
        m_video->setSize(QSizeF(640, 360));
        // Frames the engine hands over once something is loaded (not the
        // redraws of an idle handle).
        QObject::connect(m_video->ponte().get(), &PonteVideo::novoFrame, m_video.get(), [this, t] {
            if (m_leitor && !m_leitor->ocioso() && !m_comFrame) {
                m_comFrame = true;
                fases.primeiroFrame = double(t.nsecsElapsed()) / 1e6;
            }
        });
        QObject::connect(m_video->ponte().get(), &PonteVideo::contextoCriado, m_video.get(),
                         [this, t] { fases.contexto = double(t.nsecsElapsed()) / 1e6; });
        m_video->setLeitor(m_leitor.get());
        // Live channels decode in software, as the player screen sets them.
        m_leitor->setPropriedade(QStringLiteral("hwdec"), QStringLiteral("no"));
        m_leitor->abrir(url);
        if (!bench::ate([this] { return m_desenhado; })) return -1;
        fases.swap = double(t.nsecsElapsed()) / 1e6;
        return fases.swap;
    }

    void fechar() {
        m_video.reset();
        m_leitor.reset();
    }

    QQuickView vista;

private:
    std::unique_ptr<Leitor> m_leitor;
    std::unique_ptr<VideoMpv> m_video;
    bool m_comFrame = false;
    bool m_desenhado = false;
};

void* enderecoGl(void*, const char* nome) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(QByteArray(nome))) : nullptr;
}

// The bare client: libmpv's render API on an offscreen context of its own,
// with mpv's defaults plus what any embedding needs ("vo" "libmpv") and the
// same extra options as the app's handles.
class Nu {
public:
    Nu() {
        superficie.create();
        gl.create();
        gl.makeCurrent(&superficie);
        fbo = std::make_unique<QOpenGLFramebufferObject>(640, 360);
    }
    ~Nu() {
        gl.makeCurrent(&superficie);
        fbo.reset();
    }

    double abrir(const QString& url) {
        gl.makeCurrent(&superficie);
        QElapsedTimer t;
        t.start();
        mpv_handle* h = mpv_create();
        mpv_set_option_string(h, "vo", "libmpv");
        mpv_set_option_string(h, "terminal", "no");
        mpv_set_option_string(h, "config", "no");
        for (const auto& [nome, valor] : MotorMpv::opcoesExtra) mpv_set_option_string(h, nome.constData(), valor.constData());
        mpv_initialize(h);
        mpv_opengl_init_params init{enderecoGl, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context* ctx = nullptr;
        mpv_render_context_create(&ctx, h, params);
        std::atomic<bool> acordar{false};
        mpv_render_context_set_update_callback(ctx, [](void* p) { static_cast<std::atomic<bool>*>(p)->store(true); }, &acordar);
        const QByteArray u = url.toUtf8();
        const char* cmd[] = {"loadfile", u.constData(), nullptr};
        mpv_command(h, cmd);
        double ms = -1;
        while (t.elapsed() < 15000) {
            if (!acordar.exchange(false)) {
                QThread::usleep(200);
                continue;
            }
            if (!(mpv_render_context_update(ctx) & MPV_RENDER_UPDATE_FRAME)) continue;
            mpv_opengl_fbo alvo{int(fbo->handle()), fbo->width(), fbo->height(), 0};
            mpv_render_param rp[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &alvo}, {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(ctx, rp);
            gl.functions()->glFinish();
            // The first frame with a picture: the video's size is known.
            int64_t largura = 0;
            if (mpv_get_property(h, "width", MPV_FORMAT_INT64, &largura) >= 0 && largura > 0) {
                ms = double(t.nsecsElapsed()) / 1e6;
                break;
            }
        }
        mpv_render_context_free(ctx);
        mpv_terminate_destroy(h);
        return ms;
    }

private:
    QOffscreenSurface superficie;
    QOpenGLContext gl;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    int trocas = 15, memoria = 200;
    MotorMpv::opcoesExtra = {{"ao", "null"}};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--trocas")) trocas = args[++i].toInt();
        else if (args[i] == QLatin1String("--memoria")) memoria = args[++i].toInt();
        else if (args[i] == QLatin1String("--opcao")) {
            const QString o = args[++i];
            MotorMpv::opcoesExtra.append({o.section(u'=', 0, 0).toUtf8(), o.section(u'=', 1).toUtf8()});
        }
    }

    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "simulador: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    QTemporaryDir pasta;
    if (!simulador.ativarMedia(pasta.path(), {.segundosCiclo = 4, .segundosSegmento = 2, .segundosFilme = 4,
                                              .largura = 640, .altura = 360})) {
        std::fprintf(stderr, "media: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    // Six channels: the first two and the interlaced one of each three.
    const QString exemplo = simulador.urlMedia(sim::ExemploMedia::CanalTs);
    const QRegularExpression numero(QStringLiteral("(\\d+)\\.ts$"));
    const int primeiro = numero.match(exemplo).captured(1).toInt();
    QStringList canais;
    for (int k : {0, 2, 3, 5, 6, 8}) canais << QString(exemplo).replace(numero, QStringLiteral("%1.ts").arg(primeiro + k));

    for (const auto& [nome, valor] : MotorMpv::opcoesExtra) std::printf("opção: %s=%s\n", nome.constData(), valor.constData());

    Janela janela;
    Nu nu;
    // One of each first: the first handle of a process loads what later ones share.
    janela.trocar(canais[0]);
    nu.abrir(canais[0]);

    QList<double> app_, nu_, leitores, contextos, frames;
    int falhas = 0;
    for (int i = 0; i < trocas; ++i) {
        const QString& url = canais[(i + 1) % canais.size()];
        // Alternate which goes first, so neither always finds the channel warmer.
        double a = -1, b = -1;
        if (i % 2) {
            a = janela.trocar(url);
            b = nu.abrir(url);
        } else {
            b = nu.abrir(url);
            a = janela.trocar(url);
        }
        if (a < 0 || b < 0) {
            ++falhas;
            continue;
        }
        app_ << a;
        nu_ << b;
        contextos << janela.fases.contexto;
        leitores << janela.fases.leitor;
        frames << janela.fases.primeiroFrame;
    }
    janela.fechar();
    const double ma = mediana(app_), mb = mediana(nu_);
    std::printf("zap (%lld trocas, %d falhas): janela %.1f ms, cliente nu %.1f ms (mediana), razão %.2f×\n",
                static_cast<long long>(app_.size()), falhas, ma, mb, mb > 0 ? ma / mb : 0.0);
    std::printf("  janela, por fases (mediana): leitor criado aos %.1f ms, contexto de desenho aos %.1f ms, "
                "primeiro frame do motor aos %.1f ms, mostrado aos %.1f ms\n",
                mediana(leitores), mediana(contextos), mediana(frames), ma);
    std::printf("  janela: min %.1f max %.1f; cliente nu: min %.1f max %.1f ms\n",
                *std::min_element(app_.begin(), app_.end()), *std::max_element(app_.begin(), app_.end()),
                *std::min_element(nu_.begin(), nu_.end()), *std::max_element(nu_.begin(), nu_.end()));

    if (memoria > 0) {
        // Every sample is taken once the engines switched away from are
        // destroyed: only the playing one counts.
        const auto rssComUmMotor = [] {
            bench::ate([] { return MotorMpv::vivos() <= 1; }, 5000);
            return rssKb();
        };
        qint64 aos10 = -1;
        int falhasM = 0;
        for (int i = 1; i <= memoria; ++i) {
            if (janela.trocar(canais[i % canais.size()]) < 0) ++falhasM;
            if (i == 10) aos10 = rssComUmMotor();
            // The curve between, to tell a leak (growing all along) from
            // the allocators settling (growing, then flat).
            if (i % 50 == 0) std::printf("  RSS aos %d: %lld MB\n", i, rssComUmMotor() / 1024);
        }
        const qint64 fim = rssComUmMotor();
        const int vivosNoFim = MotorMpv::vivos();
        janela.fechar();
        // The render thread frees the last context and lets go of its handle
        // after the next frame.
        janela.vista.update();
        bench::ate([] { return MotorMpv::vivos() == 0; }, 5000);
        std::printf("memória (%d trocas, %d falhas): RSS aos 10 %lld MB, aos %d %lld MB (%+.1f %%; %d motores vivos nesse momento); "
                    "motores vivos depois de fechar: %d\n",
                    memoria, falhasM, aos10 / 1024, memoria, fim / 1024, 100.0 * double(fim - aos10) / double(aos10),
                    vivosNoFim, MotorMpv::vivos());
    }
    return 0;
}
