// Crash safety of the files the app writes: a child process writes every
// store in a loop (escritor_lojas.cpp) and is killed with SIGKILL at a random
// moment, many times over the same support folder. After each kill every file
// holds, whole, either what it held before the step under way or what that
// step wrote, and the app's loaders start from it. VELORA_MORTES sets the
// number of kills (the campaign runs 1 000, with QTEST_FUNCTION_TIMEOUT raised
// past QtTest's five minutes).
#include "escrita_lojas.h"

#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/relogio.h"
#include "base/reinicio.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace velora;
using namespace velora::teste::escrita;

namespace {

std::optional<QByteArray> lerFicheiro(const QString& nome) {
    QFile f(AppPaths::file(nome));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QString mostrar(const std::optional<QByteArray>& b) {
    if (!b) return QStringLiteral("(ausente)");
    return QString::fromUtf8(b->left(120)) + QStringLiteral(" [%1 bytes]").arg(b->size());
}

}  // namespace

class EscritaLojasTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_casa.isValid());
        qputenv("HOME", m_casa.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        Reinicio::tudo();
    }
    void cleanup() { Relogio::fonte = nullptr; }

    void cadaFicheiroInteiroAposCadaMorte() {
        const int mortes =
            qEnvironmentVariableIntValue("VELORA_MORTES") > 0 ? qEnvironmentVariableIntValue("VELORA_MORTES") : 50;
        const QString escritor = QCoreApplication::applicationDirPath() + QStringLiteral("/escritor_lojas");
        QVERIFY(QFile::exists(escritor));

        int passo = 0;
        int escreveram = 0;  // runs that changed some file before their kill
        for (int morte = 0; morte < mortes; ++morte) {
            // What the files hold before this run, and the favourites the writer starts from.
            QHash<QString, std::optional<QByteArray>> antes;
            for (const QString& f : kFicheiros) antes.insert(f, lerFicheiro(f));
            const QList<Favorites::Entrada> favoritosAntes =
                Favorites::ler(antes.value(QStringLiteral("favs.json")).value_or(QByteArray()));

            QProcess p;
            p.setProgram(escritor);
            p.setArguments({QString::number(passo)});
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start();
            QVERIFY(p.waitForStarted());
            QByteArray dito;
            while (!dito.contains("pronto\n")) {
                QVERIFY2(p.waitForReadyRead(30000), "o escritor não ficou pronto");
                dito += p.readAllStandardOutput();
            }
            // A random moment inside the loop: steps take from a fraction of a
            // millisecond to a few, so kills land on every write of a step.
            QThread::usleep(QRandomGenerator::global()->bounded(30000));
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            dito += p.readAllStandardOutput();

            // The last step it finished; the one after it may have been under way.
            const QList<QByteArray> linhas = dito.split('\n');
            int ultimo = passo - 1;
            for (const QByteArray& l : linhas) {
                bool ok = false;
                const int n = l.toInt(&ok);
                if (ok) ultimo = n;
            }

            QList<Favorites::Entrada> favoritos = favoritosAntes;
            QHash<int, QList<Favorites::Entrada>> favoritosDe;
            for (int i = passo; i <= ultimo + 1; ++i) favoritosDe.insert(i, favoritos = alternar(favoritos, i));

            bool mudou = false;
            for (const QString& f : kFicheiros) {
                const std::optional<QByteArray> agora = lerFicheiro(f);
                mudou |= agora != antes.value(f);
                QList<std::optional<QByteArray>> aceites;
                aceites << (ultimo >= passo ? conteudoDe(f, ultimo, favoritosDe.value(ultimo)) : antes.value(f));
                aceites << conteudoDe(f, ultimo + 1, favoritosDe.value(ultimo + 1));
                QVERIFY2(aceites.contains(agora), qPrintable(QStringLiteral("%1 após a morte %2 (passo %3): %4")
                                                                 .arg(f)
                                                                 .arg(morte)
                                                                 .arg(ultimo + 1)
                                                                 .arg(mostrar(agora))));
            }
            escreveram += mudou;
            verificarArranque(favoritosDe, ultimo, passo, favoritosAntes);
            passo = ultimo + 2;
        }
        qInfo("%d mortes, %d depois de escritas começadas; nenhum ficheiro perdido nem corrompido", mortes, escreveram);
        // Most kills must come after writes began, or this shows little.
        QVERIFY2(escreveram * 2 >= mortes, qPrintable(QStringLiteral("%1 de %2").arg(escreveram).arg(mortes)));
    }

    // The swap script's result is written by the script after the app has
    // ended: killed at a random moment, it leaves no "swap_result.json" or
    // the whole result, and the next start reads it and reports it. Runs
    // alternate between two results (arguments refused; an app folder that
    // is not there), so one run's file cannot pass for the other's.
    void resultadoDaTrocaInteiroAposCadaMorte() {
        const int mortes =
            qEnvironmentVariableIntValue("VELORA_MORTES") > 0 ? qEnvironmentVariableIntValue("VELORA_MORTES") : 50;
        QVERIFY(QDir().mkpath(AppPaths::updates()));
        const auto texto = Updater::lerSwapScriptReal();
        QVERIFY(texto);
        const QString script = AppPaths::updates() + QStringLiteral("/swap.sh");
        QVERIFY(ficheiro::gravar(script, *texto));
        const QString instalacao = m_casa.path() + QStringLiteral("/Aplicações");

        const auto argumentos = [&](bool recusa) {
            // A process id that is not running: the script goes straight on.
            return QStringList{script, recusa ? QStringLiteral("x") : QStringLiteral("2147483647"),
                               instalacao + QStringLiteral("/Velora"), instalacao + QStringLiteral("/.VeloraUpdate-1"),
                               QStringLiteral("0")};
        };
        // How long a whole run takes here (a shell starts in a millisecond on
        // its own, in many more under a sanitizer's preloaded runtime): kills
        // are spread over a little more than that.
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), argumentos(true)), 1);
        const qint64 duracaoUs = std::max<qint64>(relogio.nsecsElapsed() / 1000, 1000);
        Updater::reportarResultadoDaTroca();

        int inteiros = 0;
        for (int morte = 0; morte < mortes; ++morte) {
            const bool recusa = morte % 2 == 0;
            const QByteArray esperado = recusa ? QByteArray(R"({"resultado":"erro","motivo":"argumentos"})"
                                                            "\n")
                                               : QByteArray(R"({"resultado":"erro","motivo":"app_em_falta"})"
                                                            "\n");
            QProcess p;
            p.setProgram(QStringLiteral("/bin/sh"));
            p.setArguments(argumentos(recusa));
            // A group of its own, killed whole: the script's mv is a process
            // of its own that would otherwise finish the rename after the kill.
            p.setChildProcessModifier([] { ::setpgid(0, 0); });
            p.start();
            QVERIFY(p.waitForStarted());
            // Kills land before, during and after the write.
            QThread::usleep(QRandomGenerator::global()->bounded(duracaoUs * 3 / 2));
            ::kill(-pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(30000));

            const auto agora = lerFicheiro(QStringLiteral("atualizacao/swap_result.json"));
            QVERIFY2(!agora || *agora == esperado,
                     qPrintable(QStringLiteral("após a morte %1: %2").arg(morte).arg(mostrar(agora))));
            inteiros += agora.has_value();
            // The next start reads it, reports it and deletes it.
            Updater::reportarResultadoDaTroca();
            QVERIFY(!QFileInfo::exists(Updater::resultadoDaTroca()));
        }
        qInfo("%d mortes do script de troca, %d com o resultado escrito; nenhum meio escrito", mortes, inteiros);
        // Some runs must have got as far as writing, or this shows little.
        QVERIFY(inteiros > 0);
    }

private:
    // The app's loaders start from what the files hold: each store takes the
    // value of the step its file came from.
    void verificarArranque(const QHash<int, QList<Favorites::Entrada>>& favoritosDe, int ultimo, int passo,
                           const QList<Favorites::Entrada>& favoritosAntes) {
        Reinicio::tudo();
        // A clock after every mark written, so none is taken for wrong.
        Relogio::fonte = [] { return qint64(1'800'000'000); };
        // The step whose content a file holds (the one before the run when none).
        const auto passoDe = [&](const QString& f) -> std::optional<int> {
            const auto agora = lerFicheiro(f);
            for (int i : {ultimo + 1, ultimo})
                if (i >= passo && conteudoDe(f, i, favoritosDe.value(i)) == agora) return i;
            return std::nullopt;
        };

        QCoro::waitFor(Favorites::load());
        const auto pf = passoDe(QStringLiteral("favs.json"));
        QVERIFY(Favorites::items() == (pf ? favoritosDe.value(*pf) : favoritosAntes));

        Som::carregar();
        if (const auto ps = passoDe(QStringLiteral("som.json"))) QCOMPARE(Som::volume(), volumeDe(*ps));

        UltimoCanal::carregar();
        if (const auto pu = passoDe(QStringLiteral("ultimo_canal.json")))
            QCOMPARE(UltimoCanal::id().value_or(QString()), canalDe(*pu));

        QCoro::waitFor(ContentNotifications::init());
        if (const auto pn = passoDe(QStringLiteral("notif.json")))
            QCOMPARE(ContentNotifications::lastSeen(), vistoDe(*pn));

        if (const auto pm = passoDe(QStringLiteral("brand.json"))) {
            Brand::carregar();
            QCOMPARE(Brand::nome.value_or(QString()), QStringLiteral("Marca %1").arg(*pm));
        }
        if (const auto pp = passoDe(QStringLiteral("atualizacao/pronta.json"))) {
            const auto ficha = Updater::lerFicha();
            QVERIFY(ficha);
            QCOMPARE(ficha->value(QStringLiteral("versao")).toString(), versaoProntaDe(*pp));
        }
        if (const auto psn = passoDe(QStringLiteral("sn.txt")))
            QCOMPARE(Gateway::snGuardado().value_or(QString()), snDe(*psn));
        Relogio::fonte = nullptr;
    }

    QTemporaryDir m_casa;
};

QTEST_MAIN(EscritaLojasTest)
#include "escrita_lojas_test.moc"
