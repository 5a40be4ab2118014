// Channel switching (zap) in a window, against a bare libmpv client, and the
// memory a long evening of switching leaves behind. The simulator is
// embedded and serves real live channels (endless MPEG-TS over HTTPS).
//
// Zap: from the open request of a new player (a new `Leitor` and `VideoMpv`
// per channel, as the stage preview does) to the window's first swap after
// the first video frame reached the item; against a bare client opening the
// same channel on its own offscreen OpenGL context through the render API
// (mpv_create to the first rendered frame, glFinish). Medians, and their ratio;
// and the interface thread's longest stall (a 1 ms timer on it) during each of
// the window's switches.
//
// Memory: resident size after 10 and after N switches, and the mpv handles
// still alive once the last player is closed (none also means no render
// context: each is freed before its handle's last share goes).
//
// With --tunel the VPN tunnel is brought up through MacVpn (the packaged
// wireproxy, a temporary home, the simulator's allocation and its tunnel's
// exit) and the other side of each comparison is the same app switch through
// it, the engine's "http-proxy" set the way the player sets it: direct and
// tunnel switches alternate (median of each, their ratio, the stalls each
// way); then the memory after N direct switches and after N more through the
// tunnel, with wireproxy's own memory apart. Every tunnel switch must have
// reached the simulator through the tunnel's exit, or the run fails.
//
//   zap_bench [--trocas N] [--memoria N] [--tunel] [--opcao nome=valor]...
//
// --opcao adds an engine option to every handle of both sides (to try a
// setting before and after).
#include "bench/comum.h"
#include "bench/simulador_embutido.h"
#include "player/leitor.h"
#include "player/motor_mpv.h"
#include "player/video_mpv.h"
#include "sim/simulador.h"
#include "vpn/mac_vpn.h"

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
#include <QPointer>
#include <QQuickView>
#include <QRegularExpression>
#include <QTcpServer>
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

// The player screen's order before an address: the tunnel's proxy when there
// is one, software decoding for live channels, then the address; each write
// awaited, as the engine may reorder requests nobody waited for.
QCoro::Task<> abrirCanal(Leitor* leitor, QString url, QString proxy) {
    QPointer<Leitor> eu(leitor);
    if (!proxy.isEmpty()) {
        const QString nome = QStringLiteral("http-proxy");
        co_await leitor->setPropriedade(nome, proxy);
        if (!eu) co_return;
    }
    const QString hwdec = QStringLiteral("hwdec");
    const QString no = QStringLiteral("no");
    co_await leitor->setPropriedade(hwdec, no);
    if (!eu) co_return;
    co_await leitor->abrir(url);
}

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

    // Milliseconds from the open request to the first swap with a frame; -1
    // on failure. With a proxy, the stream goes through it.
    double trocar(const QString& url, const QString& proxy = {}) {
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
        m_abertura = abrirCanal(m_leitor.get(), url, proxy);
        if (!bench::ate([this] { return m_desenhado; })) return -1;
        fases.swap = double(t.nsecsElapsed()) / 1e6;
        return fases.swap;
    }

    void fechar() {
        m_video.reset();
        m_leitor.reset();
        m_abertura.reset();
    }

    QQuickView vista;

private:
    std::unique_ptr<Leitor> m_leitor;
    std::unique_ptr<VideoMpv> m_video;
    std::optional<QCoro::Task<>> m_abertura;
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
        for (const auto& [nome, valor] : MotorMpv::opcoesExtra)
            mpv_set_option_string(h, nome.constData(), valor.constData());
        mpv_initialize(h);
        mpv_opengl_init_params init{enderecoGl, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context* ctx = nullptr;
        mpv_render_context_create(&ctx, h, params);
        std::atomic<bool> acordar{false};
        mpv_render_context_set_update_callback(
            ctx, [](void* p) { static_cast<std::atomic<bool>*>(p)->store(true); }, &acordar);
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

// A loopback port nobody listens on now, so the tunnel's proxy never meets
// another program on the product's port.
quint16 portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) return 0;
    return s.serverPort();
}

QString mb(qint64 kb) { return QString::number(double(kb) / 1024, 'f', 1); }

void dizer(const QString& texto) {
    std::printf("%s\n", qPrintable(texto));
    std::fflush(stdout);
}

// One side of the comparison: every switch's time, the phases of the window's
// sequence, and the interface thread's longest stall during each switch.
struct Lado {
    QList<double> tempos, leitores, contextos, frames, paragens;
};

}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    int trocas = 15, memoria = 200;
    bool comTunel = false;
    MotorMpv::opcoesExtra = {{"ao", "null"}};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tunel")) comTunel = true;
        else if (i + 1 == args.size()) break;
        else if (args[i] == QLatin1String("--trocas")) trocas = args[++i].toInt();
        else if (args[i] == QLatin1String("--memoria")) memoria = args[++i].toInt();
        else if (args[i] == QLatin1String("--opcao")) {
            const QString o = args[++i];
            MotorMpv::opcoesExtra.append({o.section(u'=', 0, 0).toUtf8(), o.section(u'=', 1).toUtf8()});
        }
    }

    // The tunnel installs its program and configuration in the support folder:
    // a home of this run's own.
    QTemporaryDir casa;
    if (comTunel) {
        qputenv("HOME", casa.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
    }

    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "simulador: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    QTemporaryDir pasta;
    if (!simulador.ativarMedia(
            pasta.path(),
            {.segundosCiclo = 4, .segundosSegmento = 2, .segundosFilme = 4, .largura = 640, .altura = 360})) {
        std::fprintf(stderr, "media: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    // Six channels: the first two and the interlaced one of each three.
    const QString exemplo = simulador.urlMedia(sim::ExemploMedia::CanalTs);
    const QRegularExpression numero(QStringLiteral("(\\d+)\\.ts$"));
    const int primeiro = numero.match(exemplo).captured(1).toInt();
    QStringList canais;
    for (int k : {0, 2, 3, 5, 6, 8})
        canais << QString(exemplo).replace(numero, QStringLiteral("%1.ts").arg(primeiro + k));

    for (const auto& [nome, valor] : MotorMpv::opcoesExtra)
        std::printf("opção: %s=%s\n", nome.constData(), valor.constData());

    // The tunnel as the app brings it up; the player then finds it connected
    // and takes its proxy address.
    QString proxy;
    qint64 pidTunel = 0;
    if (comTunel) {
        bench::ligarAoSimulador(simulador);
        Definicoes d = Definicoes::atual();
        d.vpnAllocUrl = simulador.urlAlocacaoVpn();
        Definicoes::substituirParaTestes(d);
        MacVpn::Teste::definirPorta(portaLivre());
        QElapsedTimer t;
        t.start();
        const MacVpn::Resultado r =
            bench::esperar(MacVpn::up(QStringLiteral("MAC-0A1B-2C3D-4E5F"), QStringLiteral("tunel")));
        if (r || !MacVpn::connected()) {
            std::fprintf(stderr, "túnel: %s\n", qPrintable(r.value_or(QStringLiteral("não ligado"))));
            return 1;
        }
        proxy = MacVpn::proxy();
        pidTunel = MacVpn::Teste::pid();
        dizer(QStringLiteral("túnel ligado em %1 ms (alocação, instalação, arranque, porta a aceitar); proxy %2")
                  .arg(t.elapsed())
                  .arg(proxy));
    }
    const auto kbTunel = [&](const char* campo) { return bench::kbDe(campo, pidTunel); };
    const qint64 tunelEmRepouso = comTunel ? kbTunel("VmRSS:") : -1;

    Janela janela;
    // The bare client only when it is the other side.
    std::optional<Nu> nu;
    if (!comTunel) nu.emplace();
    bench::Vigia vigia;
    // The window's switch, with the interface thread's longest stall during it.
    const auto trocarVigiado = [&](const QString& url, const QString& via, Lado& lado) {
        vigia.iniciar();
        const double ms = janela.trocar(url, via);
        const double paragem = vigia.parar();
        if (ms < 0) return false;
        lado.tempos << ms;
        lado.leitores << janela.fases.leitor;
        lado.contextos << janela.fases.contexto;
        lado.frames << janela.fases.primeiroFrame;
        lado.paragens << paragem;
        return true;
    };
    // One of each first: the first handle of a process loads what later ones
    // share, and the tunnel's first connection makes its handshake.
    janela.trocar(canais[0]);
    if (comTunel) janela.trocar(canais[0], proxy);
    else nu->abrir(canais[0]);

    Lado direto, outro;
    QList<double> nu_;
    int falhas = 0;
    for (int i = 0; i < trocas; ++i) {
        const QString& url = canais[(i + 1) % canais.size()];
        // Alternate which goes first, so neither always finds the channel warmer.
        bool ok = true;
        for (int lado = 0; lado < 2; ++lado) {
            if ((lado == 0) == bool(i % 2)) {
                ok = trocarVigiado(url, {}, direto) && ok;
            } else if (comTunel) {
                ok = trocarVigiado(url, proxy, outro) && ok;
            } else {
                const double b = nu->abrir(url);
                if (b < 0) ok = false;
                else nu_ << b;
            }
        }
        if (!ok) ++falhas;
    }
    janela.fechar();

    const auto fases = [](const Lado& l) {
        return QStringLiteral(
                   "leitor criado aos %1 ms, contexto de desenho aos %2 ms, primeiro frame do motor aos %3 ms, "
                   "mostrado aos %4 ms")
            .arg(mediana(l.leitores), 0, 'f', 1)
            .arg(mediana(l.contextos), 0, 'f', 1)
            .arg(mediana(l.frames), 0, 'f', 1)
            .arg(mediana(l.tempos), 0, 'f', 1);
    };
    const auto extremos = [](const QList<double>& v) {
        if (v.isEmpty()) return QStringLiteral("-");
        return QStringLiteral("min %1 max %2")
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    const auto paragens = [](const QList<double>& v) {
        const auto r = bench::resumir(v);
        return QStringLiteral("mediana %1 ms, p90 %2 ms, pior %3 ms")
            .arg(r.mediana, 0, 'f', 1)
            .arg(r.p90, 0, 'f', 1)
            .arg(r.pior, 0, 'f', 1);
    };
    const double md = mediana(direto.tempos);
    if (comTunel) {
        const double mt = mediana(outro.tempos);
        dizer(QStringLiteral("zap (%1 trocas de cada, %2 falhas): direto %3 ms, pelo túnel %4 ms (mediana), razão %5×")
                  .arg(qMin(direto.tempos.size(), outro.tempos.size()))
                  .arg(falhas)
                  .arg(md, 0, 'f', 1)
                  .arg(mt, 0, 'f', 1)
                  .arg(md > 0 ? mt / md : 0.0, 0, 'f', 2));
        dizer(QStringLiteral("  direto, por fases (mediana): ") + fases(direto));
        dizer(QStringLiteral("  pelo túnel, por fases (mediana): ") + fases(outro));
        dizer(QStringLiteral("  direto: %1; pelo túnel: %2 ms").arg(extremos(direto.tempos), extremos(outro.tempos)));
        dizer(QStringLiteral("  maior paragem do fio da interface por troca: direto %1; pelo túnel %2")
                  .arg(paragens(direto.paragens), paragens(outro.paragens)));
        // The figure is only the tunnel's if its streams went through it.
        int viaTunel = 0, semTunel = 0;
        for (const auto& p : simulador.registo())
            if (p.caminho.endsWith(QLatin1String(".ts"))) (p.peloTunel ? viaTunel : semTunel) += 1;
        dizer(
            QStringLiteral("  pedidos de canais no simulador: %1 diretos, %2 pelo túnel").arg(semTunel).arg(viaTunel));
        if (viaTunel < outro.tempos.size() + 1 || semTunel < direto.tempos.size() + 1) {
            std::fprintf(stderr, "as trocas pelo túnel não passaram todas por ele\n");
            return 1;
        }
    } else {
        const double mb_ = mediana(nu_);
        std::printf("zap (%lld trocas, %d falhas): janela %.1f ms, cliente nu %.1f ms (mediana), razão %.2f×\n",
                    static_cast<long long>(direto.tempos.size()), falhas, md, mb_, mb_ > 0 ? md / mb_ : 0.0);
        dizer(QStringLiteral("  janela, por fases (mediana): ") + fases(direto));
        dizer(QStringLiteral("  janela: %1; cliente nu: %2 ms").arg(extremos(direto.tempos), extremos(nu_)));
        dizer(QStringLiteral("  maior paragem do fio da interface por troca da janela: ") + paragens(direto.paragens));
    }

    if (memoria > 0) {
        // Every sample is taken once the engines switched away from are
        // destroyed: only the playing one counts.
        const auto rssComUmMotor = [] {
            bench::ate([] { return MotorMpv::vivos() <= 1; }, 5000);
            return rssKb();
        };
        // N switches one way: the resident size after 10 and after N, and the
        // curve between, to tell a leak (growing all along) from the
        // allocators settling (growing, then flat).
        // One sample jumps by several MB from one switch to the next (the
        // engine's buffers come and go), so the phases are compared by the
        // median of a sample every 10 switches once the first 50 are done.
        const auto fase = [&](const QString& nome, const QString& via) {
            simulador.limparRegisto();  // the log's own growth is not the app's
            qint64 aos10 = -1;
            int falhasM = 0;
            QList<double> amostras;
            for (int i = 1; i <= memoria; ++i) {
                if (janela.trocar(canais[i % canais.size()], via) < 0) ++falhasM;
                if (i == 10) aos10 = rssComUmMotor();
                if (i < 50 || i % 10 != 0) continue;
                const qint64 kb = rssComUmMotor();
                amostras << double(kb);
                if (i % 50 != 0) continue;
                QString linha = QStringLiteral("  RSS aos %1 (%2): %3 MB").arg(i).arg(nome, mb(kb));
                if (!via.isEmpty()) linha += QStringLiteral("; wireproxy %1 MB").arg(mb(kbTunel("VmRSS:")));
                dizer(linha);
            }
            const qint64 fim = rssComUmMotor();
            dizer(QStringLiteral("memória %1 (%2 trocas, %3 falhas): RSS aos 10 %4 MB, aos %2 %5 MB (%6 %; %7 motores "
                                 "vivos nesse momento)")
                      .arg(nome)
                      .arg(memoria)
                      .arg(falhasM)
                      .arg(mb(aos10), mb(fim))
                      .arg(100.0 * double(fim - aos10) / double(aos10), 0, 'f', 1)
                      .arg(MotorMpv::vivos()));
            return qint64(mediana(amostras));
        };
        const qint64 direta = fase(comTunel ? QStringLiteral("direta") : QStringLiteral("da janela"), {});
        if (comTunel) {
            // After the direct ones, so the allocators have settled: what the
            // tunnel adds is what this phase holds past the direct one.
            const qint64 peloTunel = fase(QStringLiteral("pelo túnel, a seguir"), proxy);
            if (memoria >= 50)
                dizer(QStringLiteral(
                          "  RSS da app (mediana das amostras a cada 10 trocas, da 50.ª em diante): direto %1 MB, "
                          "pelo túnel %2 MB (%3 MB)")
                          .arg(mb(direta), mb(peloTunel))
                          .arg(double(peloTunel - direta) / 1024, 0, 'f', 1));
            dizer(QStringLiteral("  wireproxy (processo próprio): RSS %1 MB em repouso, %2 MB no fim, pico %3 MB")
                      .arg(mb(tunelEmRepouso), mb(kbTunel("VmRSS:")), mb(kbTunel("VmHWM:"))));
        }
    }
    janela.fechar();
    // The render thread frees the last context and lets go of its handle
    // after the next frame.
    janela.vista.update();
    bench::ate([] { return MotorMpv::vivos() == 0; }, 5000);
    if (memoria > 0) dizer(QStringLiteral("motores vivos depois de fechar: %1").arg(MotorMpv::vivos()));
    // Only now: a stream still being read when its proxy goes would fail
    // noisily on its way out.
    if (comTunel) bench::esperar(MacVpn::down());
    return 0;
}
