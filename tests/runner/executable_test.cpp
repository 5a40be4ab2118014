// The Velora executable itself, started as the user would, next to a stand-in
// app library (tests/runner/fake_app.cpp) in a folder of its own.
#include "channel/host_abi.h"
#include "support.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using velora::runner::test::scratchDir;

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList log;
    QString err;
};

// Puts Velora in a fresh folder with `library` (if any) as its app library and
// runs it to the end.
Run runVelora(const QString& library, const QString& mode) {
    const QString dir = scratchDir();
    const QString exe = dir + QStringLiteral("/Velora");
    QFile::copy(QStringLiteral(VELORA_RUNNER_EXE), exe);
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    if (!library.isEmpty()) QFile::copy(library, dir + QStringLiteral("/libVeloraApp.so"));
    const QString logPath = dir + QStringLiteral("/app.log");

    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELORA_FAKE_APP_MODE"), mode);
    env.insert(QStringLiteral("VELORA_FAKE_APP_LOG"), logPath);
    p.setProcessEnvironment(env);
    p.start(exe, {});
    Run run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("did not finish");
        return run;
    }
    run.exitCode = p.exitCode();
    run.status = p.exitStatus();
    run.err = QString::fromUtf8(p.readAllStandardError());
    QFile f(logPath);
    if (f.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

}  // namespace

class ExecutableTest : public QObject {
    Q_OBJECT
private slots:
    void startsTheAppAndQuitsThroughIt_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("log");
        const QString start = QStringLiteral("main abi=%1 window=1 visible=0").arg(VELORA_HOST_ABI_VERSION);
        QTest::newRow("start-up refused: no window")
            << "refuse" << 3 << QStringList{start};
        QTest::newRow("terminate asks the app first")
            << "terminate" << 0
            << QStringList{start, "shown", "setTitle ok title=Título falso", "terminate replied",
                           "requestExit visible=1"};
        QTest::newRow("closing the window asks the app first")
            << "close" << 0 << QStringList{start, "shown", "requestExit visible=1"};
        QTest::newRow("no exit hook: terminate quits at once")
            << "unhooked" << 0
            << QStringList{start, "shown", "setTitle ok title=Título falso", "terminate replied"};
    }
    void startsTheAppAndQuitsThroughIt() {
        QFETCH(QString, mode);
        QFETCH(int, exitCode);
        QFETCH(QStringList, log);
        const Run run = runVelora(QStringLiteral(VELORA_FAKE_APP), mode);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.log, log);
        if (mode == QLatin1String("refuse")) QVERIFY(run.err.contains(QStringLiteral("build settings refused")));
    }

    void withoutAnAppLibraryItSaysWhyAndExits_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("no library") << QString();
        QTest::newRow("no entry point") << QStringLiteral(VELORA_NO_ENTRY_APP);
    }
    void withoutAnAppLibraryItSaysWhyAndExits() {
        QFETCH(QString, library);
        const Run run = runVelora(library, QString());
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("libVeloraApp.so")), qPrintable(run.err));
        QVERIFY(run.log.isEmpty());
    }
};

int runExecutableTests(int argc, char** argv) {
    ExecutableTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "executable_test.moc"
