// The outside programs of the install, run for real.
#include "updater.h"

#include "base/ficheiro_atomico.h"
#include "base/recursos.h"

#include <QCoroTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace velora {

namespace {

// Enough for any version text; a program that writes more is not ours.
constexpr qint64 kSaidaMaxima = 64 * 1024;

}  // namespace

QCoro::Task<Updater::SaidaComando> Updater::runComandoReal(Comando comando) {
    if (comando.destacado) {
        // The swap script outlives the app: no pipe of ours may stay open in it.
        QProcess p;
        p.setProgram(comando.programa);
        p.setArguments(comando.argumentos);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        SaidaComando s;
        if (p.startDetached()) s.estado = 0;
        co_return s;
    }

    // Everything the process's signals reach is declared before it, so that
    // it outlives the process object (whose destruction may still signal).
    QByteArray saida;
    bool demais = false;
    bool acabou = false;
    // One timer: it runs out at the limit, or at once when the process ends
    // or fails to start.
    QTimer espera;
    espera.setSingleShot(true);
    auto p = std::make_unique<QProcess>();
    p->setProgram(comando.programa);
    p->setArguments(comando.argumentos);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->setStandardErrorFile(QProcess::nullDevice());
    QProcess* proc = p.get();
    QObject::connect(proc, &QProcess::readyReadStandardOutput, proc, [&saida, &demais, proc] {
        saida += proc->readAllStandardOutput();
        if (saida.size() > kSaidaMaxima && !demais) {
            demais = true;
            proc->kill();
        }
    });
    QObject::connect(proc, &QProcess::finished, &espera, [&] {
        acabou = true;
        espera.start(0);
    });
    QObject::connect(proc, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            acabou = true;
            espera.start(0);
        }
    });
    espera.start(comando.limite);
    p->start();
    co_await qCoro(espera).waitForTimeout();

    SaidaComando s;
    if (!acabou) {
        p->kill();
        p->waitForFinished(1000);
        p.reset();
        co_return s;
    }
    if (p->error() == QProcess::FailedToStart || p->exitStatus() != QProcess::NormalExit || demais) co_return s;
    saida += p->readAllStandardOutput();
    s.estado = p->exitCode();
    s.saida = saida;
    co_return s;
}

std::optional<QByteArray> Updater::lerSwapScriptReal() {
    return ficheiro::ler(recursoEmpacotado(QStringLiteral("tool/swap.sh")), 256 * 1024);
}

}  // namespace velora
