// Start-up time: from launching bin/Velora to the home page on top and drawn
// whole (the live section's rows and the stage's card), for a device that
// already has a session, against the embedded simulator. The app is read
// through its test probe, polled every 2 ms; its start-up log
// (VELORA_FASES_ARRANQUE) gives the phases, from the same origin. One
// warm-up start is not counted. Run by hand, under a display:
//   build/bench/bin/arranque_bench [--vezes N]
#include "bench/comum.h"
#include "bench/casa_com_sessao.h"
#include "sim/simulador.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>

using namespace velora;

namespace {

const QString kSn = QStringLiteral("MAC-0A1B-2C3D-4E5F");

double monotonicoMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Corrida {
    double totalMs = -1;                  // launch to the home page drawn; -1: it never came
    QList<QPair<QString, double>> fases;  // in the order the app logged them
};

// One probe command and its reply ("ok ..." stripped), or empty on failure.
QString pedir(QLocalSocket& s, const QByteArray& comando) {
    s.write(comando + '\n');
    s.flush();
    for (;;) {
        while (!s.canReadLine())
            if (!s.waitForReadyRead(10000)) return {};
        const QString linha = QString::fromUtf8(s.readLine()).trimmed();
        if (linha.startsWith(QLatin1String("evento "))) continue;
        if (linha.startsWith(QLatin1String("ok "))) return linha.mid(3);
        return {};
    }
}

Corrida arrancar(const QString& casa, const QString& urlBase, const QString& ca, int n) {
    Corrida c;
    const QString sonda = QStringLiteral("velora-arranque-%1-%2").arg(QCoreApplication::applicationPid()).arg(n);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), casa);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("VELORA_TEST_GATEWAY_URL"), urlBase);
    env.insert(QStringLiteral("VELORA_TEST_CA_FILE"), ca);
    env.insert(QStringLiteral("VELORA_TEST_SONDA"), sonda);
    app.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Velora")));
    app.setStandardOutputFile(QProcess::nullDevice());

    const double inicio = monotonicoMs();
    env.insert(QStringLiteral("VELORA_FASES_ARRANQUE"), QString::number(qint64(inicio * 1e6)));
    app.setProcessEnvironment(env);
    app.start();

    QLocalSocket s;
    const auto pausa = [] { QThread::usleep(2000); };
    while (app.state() != QProcess::NotRunning && monotonicoMs() - inicio < 60000) {
        s.connectToServer(sonda);
        if (s.waitForConnected(50)) break;
        pausa();
    }
    while (s.state() == QLocalSocket::ConnectedState && monotonicoMs() - inicio < 60000) {
        if (pedir(s, "pagina") == QLatin1String("home") &&
            pedir(s, "propriedade home desenhada") == QLatin1String("true")) {
            c.totalMs = monotonicoMs() - inicio;
            break;
        }
        pausa();
    }
    app.kill();
    app.waitForFinished(10000);
    for (const QByteArray& l : app.readAllStandardError().split('\n')) {
        const QList<QByteArray> p = l.trimmed().split(' ');
        if (p.size() == 3 && p[0] == "fase") c.fases.append({QString::fromUtf8(p[1]), p[2].toDouble()});
    }
    return c;
}

double cargaDoSistema() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    int vezes = 7;
    const QStringList args = aplicacao.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--vezes")) vezes = std::max(1, args[i + 1].toInt());

    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    simulador.servico().adicionarConta(QStringLiteral("demo"), QStringLiteral("velora"), QStringLiteral("Conta Demo"));
    simulador.servico().registarDispositivo(kSn, QStringLiteral("demo"));

    QTemporaryDir casa;
    const std::optional<QString> caFicheiro = bench::casaComSessao(casa.path(), kSn, simulador);
    if (!caFicheiro) {
        std::fprintf(stderr, "cannot prepare the home folder\n");
        return 1;
    }
    const QString ca = *caFicheiro;

    const double cargaAntes = cargaDoSistema();
    QList<double> totais;
    QMap<QString, QList<double>> fases;
    QStringList ordem;
    for (int n = 0; n <= vezes; ++n) {
        const Corrida c = arrancar(casa.path(), simulador.urlBase(), ca, n);
        if (c.totalMs < 0) {
            std::fprintf(stderr, "start %d never reached the drawn home page\n", n);
            return 1;
        }
        if (n == 0) continue;  // warm-up: caches and the simulator's first answers
        totais << c.totalMs;
        for (const auto& [nome, ms] : c.fases) {
            if (!fases.contains(nome)) ordem << nome;
            fases[nome] << ms;
        }
        std::printf("start %d: %.0f ms\n", n, c.totalMs);
    }
    const double cargaDepois = cargaDoSistema();

    std::sort(totais.begin(), totais.end());
    std::printf(
        "\nlaunch to home page drawn, %d starts: median %.0f ms (min %.0f, max %.0f); load average %.2f -> %.2f\n",
        vezes, bench::medianaOrdenada(totais), totais.first(), totais.last(), cargaAntes, cargaDepois);
    std::printf("phases (median ms since launch):\n");
    for (const QString& nome : ordem) std::printf("  %-22s %7.1f\n", qPrintable(nome), bench::mediana(fases[nome]));
    return 0;
}
