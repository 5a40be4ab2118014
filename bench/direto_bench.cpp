// The live TV section at scale: 50 000 channels from the embedded simulator,
// through the real gateway path, in a real window.
//
// - Start: from the section shown, in a window that has already drawn the
//   screens before it as the app's has, to the first frame with channel rows
//   drawn.
// - Flick: the channel list scrolled from the top to the bottom of "Todos" in
//   about four seconds; the interface thread's CPU in each frame (from one
//   synchronisation to the next), the interval between swaps (which holds
//   the software renderer's drawing), the longest block of the interface
//   thread overall, and the now-on-air requests the flick sent against the
//   rows it created.
//
//   direto_bench [--canais N] [--segundos S]
#include "bench/comum.h"
#include "bench/simulador_embutido.h"
#include "base/rede.h"
#include "gateway/gateway.h"
#include "home/direto_state.h"
#include "home/fila_agora.h"
#include "images/cache_imagens.h"
#include "player/motor_mpv.h"
#include "shell/arranque.h"
#include "sim/simulador.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <ctime>
#include <cstdio>

using namespace velora;

namespace {

qint64 agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The channel rows on screen (delegates are items, not QObject children).
void linhas(QQuickItem* item, QList<QQuickItem*>& r) {
    for (QQuickItem* c : item->childItems()) {
        if (c->objectName().startsWith(QLatin1String("canal:"))) {
            if (c->isVisible()) r << c;
            continue;
        }
        linhas(c, r);
    }
}

int pedidosAgora(const sim::Simulador& s) {
    int n = 0;
    for (const auto& p : s.registo())
        if (p.parametro(QStringLiteral("action")) == QLatin1String("get_short_epg")) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    QCommandLineParser args;
    args.addOption(
        {QStringLiteral("canais"), QStringLiteral("channels"), QStringLiteral("N"), QStringLiteral("50000")});
    args.addOption(
        {QStringLiteral("segundos"), QStringLiteral("flick length"), QStringLiteral("S"), QStringLiteral("4")});
    args.process(app);
    const int nCanais = args.value(QStringLiteral("canais")).toInt();

    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    sim::Simulador::Opcoes op;
    op.escala.canais = nCanais;
    sim::Simulador s(op);
    if (!s.iniciar()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(s.erro()));
        return 1;
    }
    bench::ligarAoSimulador(s);

    Arranque::registarModulosQml();

    // The two requests on their own, before any window (the connection is
    // made by the first).
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        const bool cats = bench::esperar(Gateway::categories(QStringLiteral("live"))).ok();
        const double catsMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const auto canais = bench::esperar(Gateway::items(QStringLiteral("live"), QStringLiteral("*")));
        std::printf("requests alone (%s)         categories %.0f ms%s, all channels %.0f ms (%lld)\n",
                    i ? "warm" : "cold", catsMs, cats ? "" : " FAILED", double(t.nsecsElapsed()) / 1e6,
                    static_cast<long long>(canais.ok() ? canais->size() : -1));
    }

    QQuickView vista;
    vista.engine()->addImportPath(QStringLiteral("qrc:/"));
    Rede::instalar(vista.engine());
    CacheImagens::instalar(vista.engine());
    vista.setResizeMode(QQuickView::SizeRootObjectToView);
    vista.resize(1280, 740);

    // Per frame: the interval between two swaps, and the CPU the interface
    // thread spent between two synchronisations, which is all its work for
    // one frame (scrolling, creating rows, answers arriving, polishing). The
    // interval also holds the software renderer's drawing on its own thread.
    // The interface thread's clock is read during synchronisation, while that
    // thread waits for it, so the reading is exact.
    clockid_t relogioInterface{};
    pthread_getcpuclockid(pthread_self(), &relogioInterface);
    const auto cpuInterfaceNs = [relogioInterface] {
        timespec t{};
        clock_gettime(relogioInterface, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    std::atomic<qint64> cpuSync{0};
    qint64 cpuSyncAnterior = 0, swapAnterior = 0;
    QList<double> framesMs, framesCpuMs;
    bool aMedir = false;
    QObject::connect(
        &vista, &QQuickWindow::afterSynchronizing, &vista, [&] { cpuSync = cpuInterfaceNs(); }, Qt::DirectConnection);
    int swaps = 0;
    QObject::connect(
        &vista, &QQuickWindow::frameSwapped, &vista,
        [&] {
            ++swaps;
            const qint64 agora = agoraNs(), cpu = cpuSync;
            if (aMedir && swapAnterior && cpuSyncAnterior && cpu > cpuSyncAnterior) {
                framesMs << double(agora - swapAnterior) / 1e6;
                framesCpuMs << double(cpu - cpuSyncAnterior) / 1e6;
            }
            swapAnterior = agora;
            cpuSyncAnterior = cpu;
        },
        Qt::QueuedConnection);

    // The app draws its start-up and sign-in screens in its one window before
    // the home page: the window, its graphics context, the fonts and the
    // controls' style are ready by the time the live section is shown. The
    // same here, or the first use of each would be counted against the section.
    QQmlComponent janela(vista.engine());
    janela.setData(
        "import QtQuick\nimport QtQuick.Controls\nimport Velora.Brand\nimport Velora.Components\n"
        "Rectangle {\n  color: Tema.pagina\n"
        "  Column {\n    objectName: 'antes'\n    anchors.centerIn: parent\n    spacing: 12\n"
        "    Carregando {}\n"
        "    Text { text: 'A ligar ao painel…'; color: Tema.texto; font.family: Tema.fonteTexto }\n"
        "    Text { text: 'movie'; color: Tema.texto; font.family: Tema.fonteIcones }\n"
        "    Button { text: 'Entrar' }\n    TextField { placeholderText: 'Utilizador' }\n  }\n}\n",
        QUrl());
    auto* fundo = qobject_cast<QQuickItem*>(janela.create());
    if (!fundo) {
        std::fprintf(stderr, "%s\n", qPrintable(janela.errorString()));
        return 1;
    }
    vista.setContent(QUrl(), &janela, fundo);
    vista.show();
    bench::ate([&] { return swaps >= 3; }, 10000);
    QQuickItem* antes = fundo->findChild<QQuickItem*>(QStringLiteral("antes"));
    if (!antes) {
        std::fprintf(stderr, "the screen before the section is missing\n");
        return 1;
    }
    delete antes;
    bench::ate([] { return false; }, 200);

    // The section alone, as the home page holds it. Each moment is taken when
    // the frame that shows it is swapped: the frame is synchronised while
    // this thread waits, so the render thread may look at the items then.
    std::atomic<QQuickItem*> secao{nullptr}, listaNoQuadro{nullptr};
    std::atomic<bool> secaoSincronizada{false}, linhasSincronizadas{false};
    std::atomic<qint64> primeiroFrameNs{-1}, linhasNs{-1};
    QElapsedTimer absoluto;
    const auto linhasDe = [](QQuickItem* lista) {
        if (!lista || !lista->isVisible()) return 0;
        QList<QQuickItem*> r;
        linhas(lista, r);
        return int(r.size());
    };
    const auto olharSync = QObject::connect(
        &vista, &QQuickWindow::beforeSynchronizing, &vista,
        [&] {
            if (secao.load()) secaoSincronizada = true;
            if (linhasDe(listaNoQuadro.load()) > 0) linhasSincronizadas = true;
        },
        Qt::DirectConnection);
    const auto olharSwap = QObject::connect(
        &vista, &QQuickWindow::frameSwapped, &vista,
        [&] {
            if (secaoSincronizada && primeiroFrameNs < 0) primeiroFrameNs = absoluto.nsecsElapsed();
            if (linhasSincronizadas && linhasNs < 0) linhasNs = absoluto.nsecsElapsed();
        },
        Qt::DirectConnection);

    QQmlComponent comp(vista.engine());
    comp.setData("import QtQuick\nimport Velora.Home\nDireto { anchors.fill: parent }\n", QUrl());
    absoluto.start();
    const double cpuAntesDaSecao = bench::cpuDoFioMs();
    auto* raiz = qobject_cast<QQuickItem*>(comp.beginCreate(vista.rootContext()));
    if (!raiz) {
        std::fprintf(stderr, "%s\n", qPrintable(comp.errorString()));
        return 1;
    }
    raiz->setParentItem(fundo);
    comp.completeCreate();
    auto* estado = raiz->findChild<DiretoState*>();
    double categoriasMs = -1, listaMs = -1;
    if (estado) {
        QObject::connect(estado, &DiretoState::categoriasChanged, estado,
                         [&] { categoriasMs = double(absoluto.nsecsElapsed()) / 1e6; });
        QObject::connect(estado, &DiretoState::carregado, estado, [&] {
            if (listaMs < 0) listaMs = double(absoluto.nsecsElapsed()) / 1e6;
        });
    }
    auto* lista = raiz->findChild<QQuickItem*>(QStringLiteral("listaCanais"));
    listaNoQuadro = lista;
    secao = raiz;
    const bool pronto = bench::ate([&] { return linhasNs >= 0; });
    const double primeiroFrameMs = double(primeiroFrameNs) / 1e6;
    const double arranqueMs = double(linhasNs - primeiroFrameNs) / 1e6;
    const double cpuArranque = bench::cpuDoFioMs() - cpuAntesDaSecao;
    QObject::disconnect(olharSync);  // not to weigh on the frames measured next
    QObject::disconnect(olharSwap);
    if (!pronto || !estado) {
        std::fprintf(stderr, "the channel rows never showed\n");
        return 1;
    }
    std::printf("channels                       %d (%d rows in \"Todos\")\n", nCanais, estado->lista()->count());
    std::printf("section created to first frame %.0f ms\n", primeiroFrameMs);
    std::printf(
        "shown to first rows drawn      %.0f ms (target <= 400): categories at %.0f ms, channel list at %.0f ms\n",
        arranqueMs, categoriasMs - primeiroFrameMs, listaMs - primeiroFrameMs);
    std::printf("interface-thread CPU           %.0f ms from the section's creation to its rows\n", cpuArranque);

    // Let the first rows' answers and the selected channel's guide arrive.
    bench::ate([] { return false; }, 1500);

    const double alturaConteudo = lista->property("contentHeight").toDouble();
    const double alturaVista = lista->height();
    const double fim = alturaConteudo - alturaVista;
    const int segundos = args.value(QStringLiteral("segundos")).toInt();
    const int pedidosAntes = pedidosAgora(s);
    const int enviadosAntes = FilaAgora::enviados();
    int linhasCriadas = 0;
    QSet<QString> vistas;
    bench::Vigia vigia;
    vigia.iniciar();
    const double cpuAntes = bench::cpuDoFioMs();
    aMedir = true;
    QElapsedTimer flick;
    flick.start();
    // One step per swapped frame, evenly to the bottom over the flick.
    QObject::connect(
        &vista, &QQuickWindow::frameSwapped, lista,
        [&] {
            const double t = std::min(1.0, double(flick.elapsed()) / (segundos * 1000.0));
            lista->setProperty("contentY", fim * t);
            QList<QQuickItem*> r;
            linhas(lista, r);
            for (QQuickItem* c : std::as_const(r)) {
                const QString n = c->objectName();
                if (!vistas.contains(n)) {
                    vistas.insert(n);
                    ++linhasCriadas;
                }
            }
            vista.update();
        },
        Qt::QueuedConnection);
    vista.update();
    bench::ate([&] { return flick.elapsed() > segundos * 1000 + 300; }, segundos * 1000 + 5000);
    aMedir = false;
    const double cpuFlick = bench::cpuDoFioMs() - cpuAntes;
    const double bloqueio = vigia.parar();
    const double yFinal = lista->property("contentY").toDouble();
    bench::ate([] { return false; }, 3000);  // the queue drains
    const int pedidos = pedidosAgora(s) - pedidosAntes;

    const bench::Resumo quadros = bench::resumir(framesMs), cpuQuadros = bench::resumir(framesCpuMs);
    std::printf("flick                          %.0f px to the bottom in %d s, %lld frames, reached %s\n", fim,
                segundos, static_cast<long long>(framesMs.size()), yFinal >= fim - 1 ? "yes" : "no");
    std::printf("interface-thread CPU per frame median %.2f ms, p99 %.2f ms, max %.2f ms; %lld frames >= 16 ms\n",
                cpuQuadros.mediana, cpuQuadros.p99, cpuQuadros.pior, qlonglong(cpuQuadros.lentos));
    std::printf("swap to swap                   median %.2f ms, p99 %.2f ms, max %.2f ms; %lld intervals >= 16 ms\n",
                quadros.mediana, quadros.p99, quadros.pior, qlonglong(quadros.lentos));
    std::printf("longest interface-thread block %.1f ms (largest gap of a 1 ms timer during the flick)\n", bloqueio);
    std::printf("interface-thread CPU           %.0f ms over the flick, %.2f ms a frame on average\n", cpuFlick,
                framesMs.isEmpty() ? 0.0 : cpuFlick / double(framesMs.size()));
    std::printf("rows shown during the flick    %d\n", linhasCriadas);
    std::printf("now-on-air requests sent       %d (queue counted %d; %d in flight at most)\n", pedidos,
                FilaAgora::enviados() - enviadosAntes, FilaAgora::maximoEmVoo);
    std::printf("peak RSS                       %lld MB\n", static_cast<long long>(bench::kbDe("VmHWM:") / 1024));
    delete raiz;
    return 0;
}
