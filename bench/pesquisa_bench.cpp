// The search page at catalogue scale: 50 000 channels, 150 000 films and
// 30 000 series from the embedded simulator.
//
// - Memory: RSS with the three whole listings held as the sections hold
//   them, then after the search page has loaded its own (equal listings are
//   shared, so only the folded names are new).
// - Keystrokes: for a query that matches everywhere, one that matches
//   nothing and one that matches only late items, the interface thread's CPU
//   time from the keystroke until its rows are in (its own work, whatever the
//   machine's load), the longest gap of a 1 ms timer meanwhile, and the time
//   until the rows are in.
//
//   pesquisa_bench [--canais N] [--filmes N] [--series N] [--vezes N]
#include "bench/comum.h"
#include "bench/simulador_embutido.h"
#include "browse/search_screen_state.h"
#include "gateway/gateway.h"
#include "sim/simulador.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace velora;
using velora::bench::mediana;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption(
        {QStringLiteral("canais"), QStringLiteral("channels"), QStringLiteral("N"), QStringLiteral("50000")});
    args.addOption({QStringLiteral("filmes"), QStringLiteral("films"), QStringLiteral("N"), QStringLiteral("150000")});
    args.addOption({QStringLiteral("series"), QStringLiteral("series"), QStringLiteral("N"), QStringLiteral("30000")});
    args.addOption(
        {QStringLiteral("vezes"), QStringLiteral("keystrokes per query"), QStringLiteral("N"), QStringLiteral("7")});
    args.process(app);

    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    sim::Simulador::Opcoes op;
    op.escala.canais = args.value(QStringLiteral("canais")).toInt();
    op.escala.filmes = args.value(QStringLiteral("filmes")).toInt();
    op.escala.series = args.value(QStringLiteral("series")).toInt();
    sim::Simulador s(op);
    if (!s.iniciar()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(s.erro()));
        return 1;
    }
    bench::ligarAoSimulador(s);

    // What the live section and the two grids hold on "Todos".
    const qint64 antesKb = bench::kbDe("VmRSS:");
    QList<XtItem> secoes[3];
    const QString kinds[3] = {QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("series")};
    for (int i = 0; i < 3; ++i) {
        auto r = bench::esperar(Gateway::items(kinds[i], QStringLiteral("*")));
        if (!r.ok()) {
            std::fprintf(stderr, "listing %s failed\n", qPrintable(kinds[i]));
            return 1;
        }
        secoes[i] = std::move(r).valor();
    }
    const qint64 comSecoesKb = bench::kbDe("VmRSS:");

    SearchScreenState pesquisa;
    QSignalSpy carregou(&pesquisa, &SearchScreenState::aCarregarChanged);
    QElapsedTimer t;
    t.start();
    pesquisa.load();
    while (pesquisa.aCarregar()) carregou.wait(60000);
    const double cargaMs = double(t.nsecsElapsed()) / 1e6;
    const qint64 comPesquisaKb = bench::kbDe("VmRSS:");

    std::printf("listings                       %lld channels, %lld films, %lld series\n",
                static_cast<long long>(secoes[0].size()), static_cast<long long>(secoes[1].size()),
                static_cast<long long>(secoes[2].size()));
    std::printf(
        "RSS                            %lld MB before the listings, %lld MB with the sections' listings, "
        "%lld MB with the search page open (+%lld MB)\n",
        antesKb / 1024, comSecoesKb / 1024, comPesquisaKb / 1024, (comPesquisaKb - comSecoesKb) / 1024);
    std::printf("search page loaded             %.0f ms (three listings and the folded names)\n", cargaMs);

    // A query that only late items match: the last film's name.
    const QString tardia = secoes[1].isEmpty() ? QStringLiteral("x") : secoes[1].last().name;
    const struct {
        const char* nome;
        QString consulta;
    } casos[] = {{"matches everywhere", QStringLiteral("a")},
                 {"matches nothing", QStringLiteral("zzqxwv")},
                 {"matches late items only", tardia}};
    const int vezes = args.value(QStringLiteral("vezes")).toInt();
    for (const auto& c : casos) {
        QList<double> bloqueios, prontos, cpu;
        int linhas = 0;
        for (int i = 0; i < vezes; ++i) {
            pesquisa.setTexto(QString());
            QCoreApplication::processEvents();
            QSignalSpy resultados(&pesquisa, &SearchScreenState::resultados);
            bench::Vigia vigia;
            vigia.iniciar();
            QElapsedTimer k;
            k.start();
            const double cpu0 = bench::cpuDoFioMs();
            pesquisa.setTexto(c.consulta);
            if (resultados.isEmpty()) resultados.wait(10000);
            cpu << bench::cpuDoFioMs() - cpu0;
            prontos << double(k.nsecsElapsed()) / 1e6;
            bloqueios << vigia.parar();
            linhas = pesquisa.canais()->count() + pesquisa.filmes()->count() + pesquisa.series()->count();
        }
        std::printf(
            "%-30s %d rows; interface-thread CPU median %.2f ms, max %.2f ms; longest gap of its 1 ms timer "
            "median %.2f ms, max %.2f ms; rows in after %.2f ms (median)\n",
            c.nome, linhas, mediana(cpu), *std::max_element(cpu.begin(), cpu.end()), mediana(bloqueios),
            *std::max_element(bloqueios.begin(), bloqueios.end()), mediana(prontos));
    }
    return 0;
}
