// The updater's figures: downloading a 200 MB installer from the simulator
// (resident memory above its level before the download, the interface
// thread's longest block, throughput), and verifying the signed manifest of
// the app folder the install rules lay out. Run by hand:
//   build/<dir>/bin/atualizacao_bench [--mb N]
// The simulator is embedded; it serves the installer from disk piece by piece,
// so its own memory stays out of the figure.
#include "bench/comum.h"

#include "base/app_paths.h"
#include "base/definicoes.h"
#include "base/rede.h"
#include "base/reinicio.h"
#include "sim/simulador.h"
#include "updater/manifesto.h"
#include "updater/updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace velora;
using namespace velora::bench;

namespace {

bool escrever(const QString& caminho, qint64 bytes, bool executavel = false) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (qint64 feitos = 0; feitos < bytes; feitos += bloco.size()) {
        QRandomGenerator::global()->generate(reinterpret_cast<quint32*>(bloco.data()),
                                             reinterpret_cast<quint32*>(bloco.data() + bloco.size()));
        if (f.write(bloco.constData(), qMin<qint64>(bloco.size(), bytes - feitos)) < 0) return false;
    }
    f.close();
    if (executavel) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 mb = 200;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--mb")); i >= 0) mb = args.value(i + 1).toLongLong();

    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    Definicoes d = Definicoes::atual();
    d.gatewayUrl = simulador.urlBase();
    Definicoes::substituirParaTestes(d);
    Rede::confiarCa(simulador.caPem());

    // An app folder of the size asked for, its bulk incompressible.
    QTemporaryDir fonte;
    const QString pasta = fonte.filePath(QStringLiteral("Velora"));
    if (!escrever(pasta + QStringLiteral("/lib/velora/libVeloraApp.so"), mb << 20) ||
        !escrever(pasta + QStringLiteral("/bin/Velora"), 1024, true)) {
        std::fprintf(stderr, "cannot write the app folder\n");
        return 1;
    }
    simulador.atualizacoes().definirFonte(pasta, QStringLiteral("0.0.12"));
    if (!simulador.atualizacoes().oferecer(sim::OfertaSim::Valida)) {
        std::fprintf(stderr, "cannot make the installer: %s\n", qPrintable(simulador.atualizacoes().erro()));
        return 1;
    }
    const qint64 tamanho = QFileInfo(simulador.atualizacoes().pacote()).size();

    // Download: resident memory sampled every few milliseconds on this
    // thread, and the longest gap between the ticks of a 1 ms timer.
    const qint64 rssAntes = kbDe("VmRSS:");
    qint64 rssMaior = rssAntes;
    QTimer amostra;
    amostra.setInterval(5);
    QObject::connect(&amostra, &QTimer::timeout, [&] { rssMaior = qMax(rssMaior, kbDe("VmRSS:")); });
    OfertaAtualizacao oferta;
    oferta.version = QStringLiteral("0.0.12");
    oferta.url = simulador.urlBase() + QStringLiteral("/transferencias/Velora.zip");
    Vigia vigia;
    QElapsedTimer relogio;
    amostra.start();
    vigia.iniciar();
    relogio.start();
    const std::optional<QString> r = esperar(Updater::descarregar(oferta));
    const double ms = double(relogio.nsecsElapsed()) / 1e6;
    const double bloqueio = vigia.parar();
    amostra.stop();
    rssMaior = qMax(rssMaior, kbDe("VmRSS:"));
    if (r) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(*r));
        return 1;
    }
    std::printf("download of %.1f MB: %.0f ms (%.0f MB/s)\n", double(tamanho) / 1e6, ms, double(tamanho) / 1e3 / ms);
    std::printf("  resident memory: %.1f MB before, %.1f MB at most during (+%.1f MB; bound +20 MB)\n",
                double(rssAntes) / 1024, double(rssMaior) / 1024, double(rssMaior - rssAntes) / 1024);
    std::printf("  longest interface-thread block: %.1f ms (bound 16 ms)\n", bloqueio);

    // The manifest of the app folder the install rules lay out, signed with
    // the build's key on a copy, then verified as an install does.
    const QString instalada = QStringLiteral(VELORA_PASTA_APP);
    if (QFileInfo::exists(instalada) && QStringLiteral(VELORA_CHAVE_PRIVADA) != QString()) {
        QTemporaryDir copia;
        const QString app = copia.filePath(QStringLiteral("Velora"));
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), instalada, app});
        QString erro;
        if (!manifesto::assinarPasta(app, QStringLiteral(VELORA_CHAVE_PRIVADA), &erro)) {
            std::fprintf(stderr, "cannot sign: %s\n", qPrintable(erro));
            return 1;
        }
        qint64 bytes = 0;
        for (const auto& e : manifesto::listar(app).value_or(QList<manifesto::Entrada>{}))
            bytes += QFileInfo(app + u'/' + e.caminho).size();
        QList<double> tempos;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const auto v = manifesto::verificar(app, Definicoes::atual().chaveAtualizacao);
            tempos << double(t.nsecsElapsed()) / 1e6;
            if (v != manifesto::Veredicto::Valido) {
                std::fprintf(stderr, "the app folder did not verify\n");
                return 1;
            }
        }
        std::printf("manifest of the app folder (%.1f MB): verified in %.0f ms median, %.0f ms worst (bound 1000 ms)\n",
                    double(bytes) / 1e6, mediana(tempos), *std::max_element(tempos.begin(), tempos.end()));
    } else {
        std::printf("manifest: build velora_pasta_app first (and a build with its own update key)\n");
    }
    return 0;
}
