// A 150 000-film listing through the real gateway path: time from request to
// finished list, our parse alone beside a plain QJsonDocument parse of the same
// bytes into the same items, the longest time the user-interface thread was
// blocked during the load, and the peak memory against the body size.
//
// The simulator runs as its own process (velora-sim, next to this program), so
// the memory figures are the app's alone: in the same process its generated
// catalogue and the copies its HTTP server makes would count as ours.
//
//   catalogo_bench [--films N] [--runs N]
#include "bench/comum.h"
#include "bench/simulador.h"
#include "gateway/gateway.h"
#include "base/json_leniente.h"
#include "gateway/listagem.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>

using namespace velora;
using velora::bench::esperar;
using velora::bench::kbDe;

namespace {

// The peak (VmHWM) starts again from the current size.
void reiniciarPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QList<XtItem> pelaQt(const QByteArray& corpo) {
    const QJsonArray a = QJsonDocument::fromJson(corpo).array();
    QList<XtItem> r;
    r.reserve(a.size());
    for (const QJsonValue& e : a) r.append(XtItem::fromJson(QStringLiteral("movie"), e.toObject()));
    return r;
}

template <typename F>
double melhorMs(int vezes, F&& f) {
    double melhor = 1e300;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = qMin(melhor, double(t.nsecsElapsed()) / 1e6);
    }
    return melhor;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addOption({QStringLiteral("films"), QStringLiteral("Films in the listing."), QStringLiteral("N"),
                  QStringLiteral("150000")});
    cl.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each parse; the best counts."), QStringLiteral("N"),
                  QStringLiteral("3")});
    cl.addHelpOption();
    cl.process(app);
    const int filmes = cl.value(QStringLiteral("films")).toInt();
    const int vezes = qMax(1, cl.value(QStringLiteral("runs")).toInt());

    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());

    // ---- the simulator, in its own process ----
    QProcess sim;
    if (!bench::simuladorEmProcesso(sim, casa.filePath(QStringLiteral("sim")),
                                    {QStringLiteral("--films"), QString::number(filmes)}, 120000))
        return 1;

    // ---- a session, and a first request so the connection is up ----
    if (!bench::entrarComoDemo()) return 1;
    if (const auto cats = esperar(Gateway::categories(QStringLiteral("movie"))); !cats) {
        std::fprintf(stderr, "categories failed: %s\n", qPrintable(cats.erro()));
        return 1;
    }

    // ---- the load through the real path ----
    const qint64 rssAntes = kbDe("VmRSS:");
    reiniciarPico();
    bench::Vigia vigia;
    vigia.iniciar();
    QElapsedTimer relogio;
    relogio.start();
    const auto lista = esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")));
    const double totalMs = double(relogio.nsecsElapsed()) / 1e6;
    const double bloqueioMs = vigia.parar();
    const qint64 picoKb = kbDe("VmHWM:");
    const qint64 rssDepois = kbDe("VmRSS:");
    if (!lista) {
        std::fprintf(stderr, "listing failed: %s\n", qPrintable(lista.erro()));
        return 1;
    }
    const QList<XtItem>& itens = lista.valor();

    // ---- the same bytes, parsed alone by each reader ----
    http::Pedido p;
    p.url = QUrl(Gateway::base() + QStringLiteral("/api/v1/xt?action=get_vod_streams"));
    p.cabecalhos = Gateway::h();
    p.prazo = std::chrono::seconds(120);
    const auto r = esperar(http::pedir(p));
    if (!r.ok()) return 1;
    const QByteArray corpo = r->corpoUtf8;

    QList<XtItem> nossos, deles;
    const double nossoMs = melhorMs(vezes, [&] {
        nossos = LeitorListagem::ler(LeitorListagem::Forma::Itens, QStringLiteral("movie"), corpo).itens;
    });
    const double qtMs = melhorMs(vezes, [&] { deles = pelaQt(corpo); });

    std::printf("films listed                 %lld (same items from both parsers: %s; same as the load: %s)\n",
                qlonglong(itens.size()), nossos == deles ? "yes" : "NO", nossos == itens ? "yes" : "NO");
    std::printf("body                         %.1f MB\n", double(corpo.size()) / 1e6);
    std::printf("request to finished list     %.0f ms\n", totalMs);
    std::printf("parse alone, bytes -> items  %.0f ms (simdjson reader)  vs  %.0f ms (QJsonDocument)  = %.1fx faster\n",
                nossoMs, qtMs, qtMs / nossoMs);
    std::printf("longest UI-thread block      %.1f ms (largest gap of a 1 ms timer during the load)\n", bloqueioMs);
    std::printf(
        "peak memory during the load  %.1f MB VmHWM = %.2fx the body (%.1f MB before the load, %.1f MB after it,"
        " with the list)\n",
        double(picoKb) / 1024, double(picoKb) * 1024 / double(corpo.size()), double(rssAntes) / 1024,
        double(rssDepois) / 1024);

    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
