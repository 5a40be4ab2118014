// The poster grids at catalogue scale: 150 000 films and 30 000 series from
// velora-sim (its own process, so its memory is not ours). Prints the memory
// the loaded film list costs per item; for each character typed in the filter
// and for each sort order, the longest interface-thread block, that thread's
// CPU apart from the drawing and for it, and the time to the grid's update;
// the frames while the grid is flicked from top to bottom, with the decoded
// posters against the image cache's limits; and the resident memory with
// both grids loaded. Software renderer, which draws on the interface thread.
//
//   grelhas_bench [--films N] [--series N]
#include "bench/comum.h"
#include "bench/simulador.h"
#include "browse/poster_section_state.h"
#include "gateway/gateway.h"
#include "images/cache_imagens.h"
#include "images/carregador_imagens.h"
#include "images/imagens_descodificadas.h"
#include "player/motor_mpv.h"
#include "shell/arranque.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace velora;
using velora::bench::esperar;
using velora::bench::kbDe;

namespace {

// The software renderer draws on the interface thread (its default loop is
// not threaded): the CPU that thread spends drawing, counted apart from the
// rest of its work, which is what the app's own code costs. On a threaded
// loop the drawing is on the render thread and this stays 0.
double desenhoMs = 0;

void contarDesenho(QQuickWindow* janela) {
    static double inicio = 0;
    QObject::connect(
        janela, &QQuickWindow::beforeRendering, janela,
        [] {
            if (QThread::currentThread() == qApp->thread()) inicio = bench::cpuDoFioMs();
        },
        Qt::DirectConnection);
    QObject::connect(
        janela, &QQuickWindow::afterRendering, janela,
        [] {
            if (QThread::currentThread() == qApp->thread()) desenhoMs += bench::cpuDoFioMs() - inicio;
        },
        Qt::DirectConnection);
}

// The interface thread's CPU, event by event. Within a measured change, an
// event is charged to the change when the view it asked for was applied
// during it, or when it drew the frame that first shows that view; anything
// else the loop delivers meanwhile (posters arriving for earlier views, their
// decoded images handed over, timers) is counted apart. Both leave out the
// software renderer's drawing, which is counted apart again.
class Aplicacao : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    enum class Fase { Fora, AteVista, AteQuadro };
    Fase fase = Fase::Fora;
    bool vistaAgora = false, quadroAgora = false;  // set by signals inside the event
    double propria = 0, propriaDesenho = 0, outra = 0;

    bool notify(QObject* o, QEvent* e) override {
        // Other threads' events pass through here too.
        if (QThread::currentThread() != thread()) return QGuiApplication::notify(o, e);
        if (m_profundidade > 0 || fase == Fase::Fora) {
            ++m_profundidade;
            const bool r = QGuiApplication::notify(o, e);
            --m_profundidade;
            return r;
        }
        vistaAgora = quadroAgora = false;
        const double cpu0 = bench::cpuDoFioMs(), desenho0 = desenhoMs;
        ++m_profundidade;
        const bool r = QGuiApplication::notify(o, e);
        --m_profundidade;
        const double desenho = desenhoMs - desenho0;
        const double cpu = bench::cpuDoFioMs() - cpu0 - desenho;
        const bool dela = vistaAgora || (fase == Fase::AteQuadro && quadroAgora);
        if (dela) {
            propria += cpu;
            propriaDesenho += desenho;
        } else {
            outra += cpu;
        }
        if (vistaAgora) fase = Fase::AteQuadro;
        else if (fase == Fase::AteQuadro && quadroAgora) fase = Fase::Fora;
        return r;
    }

private:
    int m_profundidade = 0;
};

Aplicacao* aplicacao() { return static_cast<Aplicacao*>(qApp); }

// A new view of the grid: the time until it is on screen, the longest
// interface-thread block meanwhile (a gap of a 1 ms timer, which also counts
// the drawing), the CPU the interface thread spent on the change (the call
// that asks for it, applying the view, and the frame that shows it) apart
// from the drawing and for it, and its CPU for other work in that span.
struct Medida {
    double ateMs = 0;
    double bloqueioMs = 0;
    double cpuMs = 0;
    double desenhoMs = 0;
    double outraMs = 0;
};

template <typename F>
Medida medirVista(PosterSectionState* s, QQuickWindow* janela, F&& mudar) {
    Aplicacao* app = aplicacao();
    QSignalSpy vista(s, &PosterSectionState::vistaAtualizada);
    const auto c1 = QObject::connect(
        s, &PosterSectionState::vistaAtualizada, s, [app] { app->vistaAgora = true; }, Qt::DirectConnection);
    const auto c2 = QObject::connect(
        janela, &QQuickWindow::frameSwapped, janela, [app] { app->quadroAgora = true; }, Qt::DirectConnection);
    bench::Vigia vigia;
    vigia.iniciar();
    QElapsedTimer t;
    t.start();
    app->propria = app->propriaDesenho = app->outra = 0;
    app->fase = Aplicacao::Fase::AteVista;
    const double cpu0 = bench::cpuDoFioMs();
    mudar();
    // A view computed on the spot is applied inside the call itself.
    app->propria += bench::cpuDoFioMs() - cpu0;
    if (vista.count() > 0) app->fase = Aplicacao::Fase::AteQuadro;
    bench::ate([&] { return vista.count() > 0; });
    // The frame that shows it.
    janela->update();
    bench::ate([&] { return app->fase == Aplicacao::Fase::Fora; }, 2000);
    app->fase = Aplicacao::Fase::Fora;
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    Medida m;
    m.ateMs = double(t.nsecsElapsed()) / 1e6;
    m.bloqueioMs = vigia.parar();
    m.cpuMs = app->propria;
    m.desenhoMs = app->propriaDesenho;
    m.outraMs = app->outra;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Aplicacao app(argc, argv);
    // The process as the app's start-up prepares it (its allocator settings).
    MotorMpv::prepararProcesso();
    QCommandLineParser cl;
    cl.addOption({QStringLiteral("films"), QStringLiteral("Films."), QStringLiteral("N"), QStringLiteral("150000")});
    cl.addOption({QStringLiteral("series"), QStringLiteral("Series."), QStringLiteral("N"), QStringLiteral("30000")});
    cl.addHelpOption();
    cl.process(app);

    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    QProcess sim;
    if (!bench::simuladorEmProcesso(sim, casa.filePath(QStringLiteral("sim")),
                                    {QStringLiteral("--films"), cl.value(QStringLiteral("films")),
                                     QStringLiteral("--series"), cl.value(QStringLiteral("series"))}))
        return 1;
    if (!bench::entrarComoDemo()) return 1;
    (void)esperar(Gateway::categories(QStringLiteral("movie")));

    // 1. What the loaded film list costs, item by item.
    {
        malloc_trim(0);
        const qint64 antes = kbDe("VmRSS:");
        const auto m0 = mallinfo2();
        auto lista = esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")));
        if (!lista) return 1;
        malloc_trim(0);
        const qint64 depois = kbDe("VmRSS:");
        const auto m1 = mallinfo2();
        // Beside the resident size, what the allocator has handed out: it
        // counts a list's spare capacity even where no page of it was touched.
        const auto emUso = [](const struct mallinfo2& m) { return double(m.uordblks + m.hblkhd); };
        std::printf(
            "film list in memory          %.0f bytes per item (%lld items, RSS %.1f -> %.1f MB); "
            "%.0f bytes per item allocated\n",
            double(depois - antes) * 1024 / double(lista->size()), qlonglong(lista->size()), double(antes) / 1024,
            double(depois) / 1024, (emUso(m1) - emUso(m0)) / double(lista->size()));
    }
    malloc_trim(0);

    // 2. Both grids in a window.
    Arranque::registarModulosQml();
    QQuickView vista;
    vista.engine()->addImportPath(QStringLiteral("qrc:/"));
    CacheImagens::instalar(vista.engine());
    vista.setResizeMode(QQuickView::SizeRootObjectToView);
    vista.resize(1192, 740);  // the section's area in the 1280 x 800 window
    contarDesenho(&vista);
    QQmlComponent componente(vista.engine());
    componente.setData(
        "import QtQuick\nimport Velora.Browse\nItem {\n"
        "  PosterSection { objectName: 'filmes'; anchors.fill: parent; tipo: 'movie'; titulo: 'Filmes' }\n"
        "  PosterSection { objectName: 'series'; anchors.fill: parent; visible: false; tipo: 'series'; titulo: "
        "'Séries' }\n"
        "}\n",
        QUrl());
    auto* raiz = qobject_cast<QQuickItem*>(componente.create());
    if (!raiz) {
        std::fprintf(stderr, "%s\n", qPrintable(componente.errorString()));
        return 1;
    }
    raiz->setParentItem(vista.contentItem());
    raiz->setSize(QSizeF(1192, 740));
    vista.show();
    auto* filmes =
        raiz->findChild<QQuickItem*>(QStringLiteral("filmes"))->property("estado").value<PosterSectionState*>();
    auto* series =
        raiz->findChild<QQuickItem*>(QStringLiteral("series"))->property("estado").value<PosterSectionState*>();
    if (!bench::ate([&] { return !filmes->aCarregar() && !series->aCarregar(); }, 180000)) return 1;
    bench::ate([] { return false; }, 1500);  // the first posters arrive

    // 3. Typing in the filter.
    double piorBloqueio = 0, piorAte = 0, piorCpu = 0;
    const QString consulta = QStringLiteral("regresso a");
    for (int i = 1; i <= consulta.size(); ++i) {
        const Medida md = medirVista(filmes, &vista, [&] { filmes->setFiltro(consulta.left(i)); });
        std::printf(
            "  \"%s\"%*s block %.1f ms, CPU %.1f ms + drawing %.1f ms (other work meanwhile %.1f ms), "
            "updated within %.0f ms (%d shown)\n",
            qPrintable(consulta.left(i)), int(12 - i), "", md.bloqueioMs, md.cpuMs, md.desenhoMs, md.outraMs, md.ateMs,
            filmes->lista()->count());
        piorBloqueio = qMax(piorBloqueio, md.bloqueioMs);
        piorCpu = qMax(piorCpu, md.cpuMs + md.desenhoMs);
        piorAte = qMax(piorAte, md.ateMs);
    }
    std::printf(
        "typing \"%s\"               worst interface-thread block %.1f ms, worst CPU %.1f ms with drawing, "
        "grid updated within %.0f ms (%d shown)\n",
        qPrintable(consulta), piorBloqueio, piorCpu, piorAte, filmes->lista()->count());
    for (const QString& q : {QStringLiteral("zzzz"), QStringLiteral("e")}) {
        const Medida md = medirVista(filmes, &vista, [&] { filmes->setFiltro(q); });
        std::printf(
            "filter \"%s\"                  block %.1f ms, CPU %.1f ms + drawing %.1f ms (other work meanwhile "
            "%.1f ms), updated within %.0f ms (%d shown)\n",
            qPrintable(q), md.bloqueioMs, md.cpuMs, md.desenhoMs, md.outraMs, md.ateMs, filmes->lista()->count());
    }
    const Medida limpo = medirVista(filmes, &vista, [&] { filmes->setFiltro(QString()); });
    std::printf(
        "filter cleared               block %.1f ms, CPU %.1f ms + drawing %.1f ms (other work meanwhile %.1f ms), "
        "updated within %.0f ms\n",
        limpo.bloqueioMs, limpo.cpuMs, limpo.desenhoMs, limpo.outraMs, limpo.ateMs);

    // 4. Sort orders over the whole list.
    for (const char* ordem : {"nome", "antigos", "novos"}) {
        const Medida md = medirVista(filmes, &vista, [&] { filmes->setOrdem(QString::fromLatin1(ordem)); });
        std::printf(
            "sort \"%s\"%*s block %.1f ms, CPU %.1f ms + drawing %.1f ms (other work meanwhile %.1f ms), "
            "sorted grid shown within %.0f ms\n",
            ordem, int(22 - qstrlen(ordem)), "", md.bloqueioMs, md.cpuMs, md.desenhoMs, md.outraMs, md.ateMs);
    }

    // 5. Flicking the grid from top to bottom, a screen per frame.
    auto* grelha = raiz->findChild<QQuickItem*>(QStringLiteral("grelha:Filmes"));
    const qreal fim = grelha->property("contentHeight").toReal() - grelha->height();
    bench::Vigia vigia;
    vigia.iniciar();
    // Each step: the wall-clock time to the swap (which holds the software
    // renderer's drawing on its own thread) and the interface thread's CPU
    // over the same step (rows created, posters asked for, polish).
    QList<double> tempos, cpus, desenhos;
    QElapsedTimer t;
    for (qreal y = 0; y < fim && tempos.size() < 400; y += grelha->height() * 3) {
        t.start();
        const double cpu0 = bench::cpuDoFioMs(), desenho0 = desenhoMs;
        grelha->setProperty("contentY", y);
        QSignalSpy quadro(&vista, &QQuickWindow::frameSwapped);
        bench::ate([&] { return quadro.count() > 0; }, 2000);
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        desenhos.push_back(desenhoMs - desenho0);
        cpus.push_back(bench::cpuDoFioMs() - cpu0 - desenhos.back());
    }
    const double bloqueio = vigia.parar();
    const bench::Resumo quadros = bench::resumir(tempos), cpu = bench::resumir(cpus),
                        desenho = bench::resumir(desenhos);
    ImagensDescodificadas& memoria = CacheImagens::carregador()->memoria();
    std::printf(
        "flick (%lld frames)            frame median %.1f ms, p90 %.1f ms, worst %.1f ms, %lld frames >= 16 ms; "
        "longest block %.1f ms\n",
        qlonglong(tempos.size()), quadros.mediana, quadros.p90, quadros.pior, qlonglong(quadros.lentos), bloqueio);
    std::printf(
        "  interface-thread CPU a frame without drawing median %.1f ms, p90 %.1f ms, worst %.1f ms, "
        "%lld frames >= 16 ms\n",
        cpu.mediana, cpu.p90, cpu.pior, qlonglong(cpu.lentos));
    std::printf("  drawing a frame (software, on the same thread) median %.1f ms, p90 %.1f ms, worst %.1f ms\n",
                desenho.mediana, desenho.p90, desenho.pior);
    std::printf("  decoded images %d (limit %d), %.1f MB (limit %.0f)\n", memoria.quantas(),
                ImagensDescodificadas::kMaximoImagens, double(memoria.bytes()) / 1048576.0,
                double(ImagensDescodificadas::kMaximoBytes) / 1048576.0);
    bench::ate([] { return false; }, 3000);
    std::printf("RSS with both grids loaded   %.1f MB (films %d, series %d)\n", double(kbDe("VmRSS:")) / 1024,
                filmes->lista()->count(), series->lista()->count());

    delete raiz;
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
