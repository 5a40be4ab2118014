// Start-up time: from launching bin/Velora to the home page on top and drawn
// whole (the live section's rows and the stage's card), for a device that
// already has a session, against the embedded simulator. The app is read
// through its test probe, polled every 2 ms; its start-up log
// (VELORA_FASES_ARRANQUE) gives the phases, from the same origin. One
// warm-up start is not counted.
//
// With --previa SEGUNDOS it then also measures the playing preview's cost:
// the simulator serves its 640x360 live streams, the app starts once more and
// its stage plays a channel; the app's CPU (user and system time of all its
// threads, in cores) and the frames its window swaps are counted over that
// many seconds while the preview plays, then again once the preview has been
// closed (nothing playing), and mpv alone plays the same stream in a window of
// the stage's size on the same display for the same time.
//
// The app draws with the renderer its runner chooses (the software one on a
// machine without a GPU); QT_QUICK_BACKEND=rhi (OpenGL) or =software in this
// benchmark's environment, which the app inherits, forces one.
//
// Run by hand, under a display:
//   build/bench/bin/arranque_bench [--vezes N] [--previa SEGUNDOS]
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
#include <functional>
#include <unistd.h>
#include <ctime>

using namespace velora;

namespace {

const QString kSn = QStringLiteral("MAC-0A1B-2C3D-4E5F");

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

// With `depois`, it is given the probe and the app's process id once the home
// page is drawn, before the app is stopped.
Corrida arrancar(const QString& casa, const QString& urlBase, const QString& ca, int n,
                 const std::function<void(QLocalSocket&, qint64)>& depois = {}) {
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

    const double inicio = bench::monotonicoMs();
    env.insert(QStringLiteral("VELORA_FASES_ARRANQUE"), QString::number(qint64(inicio * 1e6)));
    app.setProcessEnvironment(env);
    app.start();

    QLocalSocket s;
    const auto pausa = [] { QThread::usleep(2000); };
    while (app.state() != QProcess::NotRunning && bench::monotonicoMs() - inicio < 60000) {
        s.connectToServer(sonda);
        if (s.waitForConnected(50)) break;
        pausa();
    }
    while (s.state() == QLocalSocket::ConnectedState && bench::monotonicoMs() - inicio < 60000) {
        if (pedir(s, "pagina") == QLatin1String("home") &&
            pedir(s, "propriedade home desenhada") == QLatin1String("true")) {
            c.totalMs = bench::monotonicoMs() - inicio;
            if (depois) depois(s, app.processId());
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

struct Consumo {
    double cores = -1;    // CPU seconds per second
    double quadros = -1;  // frames swapped per second; -1 where not counted
};

// The app's CPU and frames over `segundos`.
// Sleeps for `segundos` and gives the seconds that actually went by.
double dormir(double segundos) {
    const double t0 = bench::monotonicoMs();
    QThread::msleep(static_cast<unsigned long>(segundos * 1000));
    return (bench::monotonicoMs() - t0) / 1000;
}

Consumo medirApp(QLocalSocket& s, qint64 pid, double segundos) {
    const double cpu0 = bench::cpuDoProcesso(pid);
    const double q0 = pedir(s, "quadros").toDouble();
    const double t = dormir(segundos);
    return {(bench::cpuDoProcesso(pid) - cpu0) / t, (pedir(s, "quadros").toDouble() - q0) / t};
}

struct Previa {
    Consumo aTocar;
    Consumo parada;
    Consumo mpvSozinho;
    QString url;
    QString tamanho;  // the stage's size, "WxH"
    bool ok = false;
};

// mpv alone playing `url` for `segundos` in a window of `tamanho` on the same
// display, after the same settling time the app had.
Consumo medirMpv(const QString& url, const QString& tamanho, const QString& ca, double segundos) {
    QProcess mpv;
    mpv.setProgram(QStringLiteral("mpv"));
    mpv.setArguments({QStringLiteral("--no-config"), QStringLiteral("--msg-level=all=error"),
                      QStringLiteral("--ao=null"), QStringLiteral("--vo=gpu"),
                      // Its own probe of the display's OpenGL gives up under Xvfb; EGL on X11 works.
                      QStringLiteral("--gpu-context=x11egl"), QStringLiteral("--hwdec=no"),
                      QStringLiteral("--geometry=") + tamanho + QStringLiteral("+0+0"),
                      QStringLiteral("--tls-verify=yes"), QStringLiteral("--tls-ca-file=") + ca, url});
    mpv.setStandardOutputFile(QProcess::nullDevice());
    // Its complaints, if it does not play, are kept for the reader.
    const QString registo = QDir::temp().filePath(QStringLiteral("arranque-bench-mpv.log"));
    mpv.setStandardErrorFile(registo);
    mpv.start();
    if (!mpv.waitForStarted(5000)) return {};
    QThread::msleep(4000);
    Consumo c;
    const double cpu0 = bench::cpuDoProcesso(mpv.processId());
    const double t = dormir(segundos);
    if (mpv.state() == QProcess::Running) c.cores = (bench::cpuDoProcesso(mpv.processId()) - cpu0) / t;
    else std::fprintf(stderr, "mpv stopped early; see %s\n", qPrintable(registo));
    mpv.kill();
    mpv.waitForFinished(5000);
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
    double segundosPrevia = 0;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vezes")) vezes = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--previa")) segundosPrevia = std::max(1.0, args[i + 1].toDouble());
    }

    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    simulador.servico().adicionarConta(QStringLiteral("demo"), QStringLiteral("velora"), QStringLiteral("Conta Demo"));
    simulador.servico().registarDispositivo(kSn, QStringLiteral("demo"));

    QTemporaryDir casa;
    const std::optional<QString> caFicheiro = bench::casaComSessao(casa.path(), kSn, simulador);
    if (!caFicheiro) return 1;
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
    if (segundosPrevia <= 0) return 0;

    // The preview: the simulator's media (generated once, kept beside the build).
    const QString pastaMedia = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../media-previa"));
    if (!simulador.ativarMedia(pastaMedia, {})) {
        std::fprintf(stderr, "the media did not start: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    Previa p;
    const auto medirPrevia = [&](QLocalSocket& s, qint64 pid) {
        // The stage's preview is "stage-<channel id>".
        QString palco;
        for (int espera = 0; espera < 200 && palco.isEmpty(); ++espera) {
            for (const auto& canal : simulador.catalogo().canais()) {
                const QString nome = QStringLiteral("stage-%1").arg(canal.id);
                if (pedir(s, "visivel " + nome.toUtf8()) == QLatin1String("true")) palco = nome;
                if (!palco.isEmpty()) break;
            }
            if (palco.isEmpty()) QThread::msleep(100);
        }
        if (palco.isEmpty()) return;
        p.url = pedir(s, "propriedade " + palco.toUtf8() + " url");
        const QStringList r = pedir(s, "retangulo " + palco.toUtf8()).split(QLatin1Char(' '));
        if (r.size() == 4) p.tamanho = r[2] + QLatin1Char('x') + r[3];
        // Settled: playing for a few seconds.
        QThread::msleep(4000);
        p.aTocar = medirApp(s, pid, segundosPrevia);
        pedir(s, "clicar stageBtn:close");
        QThread::msleep(2000);
        p.parada = medirApp(s, pid, segundosPrevia);
        p.ok = true;
    };
    if (arrancar(casa.path(), simulador.urlBase(), ca, vezes + 1, medirPrevia).totalMs < 0 || !p.ok) {
        std::fprintf(stderr, "the preview was never shown\n");
        return 1;
    }
    p.mpvSozinho = medirMpv(p.url, p.tamanho, ca, segundosPrevia);
    std::printf("\nplaying preview (%s, stage %s), %.0f s each:\n", qPrintable(p.url.section(QLatin1Char('/'), -1)),
                qPrintable(p.tamanho), segundosPrevia);
    std::printf("  app, preview playing     %.3f cores, %.1f frames/s\n", p.aTocar.cores, p.aTocar.quadros);
    std::printf("  app, nothing playing     %.3f cores, %.1f frames/s\n", p.parada.cores, p.parada.quadros);
    std::printf("  mpv alone, same stream   %.3f cores\n", p.mpvSozinho.cores);
    if (p.mpvSozinho.cores > 0) std::printf("  app / mpv alone          %.2fx\n", p.aTocar.cores / p.mpvSozinho.cores);
    std::printf("  load average %.2f\n", cargaDoSistema());
    return 0;
}
