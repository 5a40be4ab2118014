// The Velora executable itself, started as the user would, next to a stand-in
// app library (tests/runner/fake_app.cpp) in a folder of its own.
#include "channel/host_abi.h"
#include "support.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <csignal>

namespace {

using velora::runner::test::scratchDir;

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList log;
    QString err;
};

// The user's runtime folder of these runs (sockets and locks of the single
// instance), private like the real one.
QString runtimeDir() {
    static const QString dir = [] {
        const QString d = scratchDir();
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return d;
    }();
    return dir;
}

// Velora in a fresh folder with `library` (if any) as its app library. Each
// run has a support folder of its own (so it is its own single instance)
// unless `dataHome` names one to share.
class Velora {
public:
    Velora(const QString& library, const QString& mode, const QString& dataHome = {}) {
        const QString dir = scratchDir();
        const QString exe = dir + QStringLiteral("/Velora");
        QFile::copy(QStringLiteral(VELORA_RUNNER_EXE), exe);
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        if (!library.isEmpty()) QFile::copy(library, dir + QStringLiteral("/libVeloraApp.so"));
        logPath_ = dir + QStringLiteral("/app.log");

        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELORA_FAKE_APP_MODE"), mode);
        env.insert(QStringLiteral("VELORA_FAKE_APP_LOG"), logPath_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? dir : dataHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        process_.setProcessEnvironment(env);
        exe_ = exe;
    }
    ~Velora() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }

    // Signals ignored from the start, as a shell does for a background job;
    // every other one the runner catches starts at its default whatever this
    // test process inherited.
    void start(QList<int> ignored = {}, const QStringList& arguments = {}) {
        process_.setChildProcessModifier([ignored] {
            for (int s : {SIGINT, SIGTERM}) ::signal(s, ignored.contains(s) ? SIG_IGN : SIG_DFL);
        });
        process_.start(exe_, arguments);
    }
    void setEnvironment(const QString& name, const QString& value) {
        auto env = process_.processEnvironment();
        if (value.isNull()) env.remove(name);
        else env.insert(name, value);
        process_.setProcessEnvironment(env);
    }
    [[nodiscard]] QByteArray output() { return process_.readAllStandardOutput(); }
    // Standard error so far (kept: finish() still gives all of it).
    [[nodiscard]] QString error() {
        err_ += QString::fromUtf8(process_.readAllStandardError());
        return err_;
    }

    [[nodiscard]] qint64 pid() const { return process_.processId(); }
    [[nodiscard]] bool running() const { return process_.state() != QProcess::NotRunning; }

    [[nodiscard]] QStringList log() const {
        QFile f(logPath_);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Lets a "hold" app answer the exit request it is holding.
    void release() const {
        QFile f(logPath_ + QStringLiteral(".release"));
        (void)f.open(QIODevice::WriteOnly);
    }

    Run finish() {
        Run run;
        // It may have ended already, seen while a QTRY ran the event loop.
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(60000)) {
            run.err = QStringLiteral("did not finish");
            return run;
        }
        run.exitCode = process_.exitCode();
        run.status = process_.exitStatus();
        run.err = error();
        run.log = log();
        return run;
    }

private:
    QProcess process_;
    QString exe_, logPath_, err_;
};

// Runs Velora to the end.
Run runVelora(const QString& library, const QString& mode) {
    Velora v(library, mode);
    v.start();
    return v.finish();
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
        QTest::newRow("start-up refused: no window") << "refuse" << 3 << QStringList{start};
        QTest::newRow("terminate asks the app first") << "terminate" << 0
                                                      << QStringList{start, "shown", "setTitle ok title=Título falso",
                                                                     "terminate replied", "requestExit visible=1"};
        QTest::newRow("closing the window asks the app first")
            << "close" << 0 << QStringList{start, "shown", "requestExit visible=1"};
        QTest::newRow("no exit hook: terminate quits at once")
            << "unhooked" << 0 << QStringList{start, "shown", "setTitle ok title=Título falso", "terminate replied"};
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

    // Logout (SIGTERM) and Ctrl+C (SIGINT) leave through the app like a closed
    // window. `before` goes out once the window is up, `after` once the app
    // holds the exit request; a "hold" app then lets the process go.
    void quitSignalsGoThroughTheApp_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("ignored");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QProcess::ExitStatus>("status");
        QTest::addColumn<int>("exitCode");  // for a crash QProcess gives the signal that ended it
        QTest::addColumn<QStringList>("log");
        const QStringList asked{QStringLiteral("main abi=%1 window=1 visible=0").arg(VELORA_HOST_ABI_VERSION), "shown",
                                "requestExit visible=1"};
        const QStringList released = asked + QStringList{"released"};
        const auto ok = QProcess::NormalExit;
        QTest::newRow("logout") << "stay" << QList<int>{} << QList<int>{SIGTERM} << QList<int>{} << ok << 0 << asked;
        QTest::newRow("Ctrl+C") << "stay" << QList<int>{} << QList<int>{SIGINT} << QList<int>{} << ok << 0 << asked;
        QTest::newRow("SIGTERM again while the app prepares: still waits for it")
            << "hold" << QList<int>{} << QList<int>{SIGTERM} << QList<int>{SIGTERM} << ok << 0 << released;
        QTest::newRow("Ctrl+C again while the app prepares: stops at once")
            << "hold" << QList<int>{} << QList<int>{SIGINT} << QList<int>{SIGINT} << QProcess::CrashExit << int(SIGINT)
            << asked;
        QTest::newRow("SIGINT ignored by whoever started it stays ignored")
            << "hold" << QList<int>{SIGINT} << QList<int>{SIGINT, SIGTERM} << QList<int>{SIGINT} << ok << 0 << released;
    }
    void quitSignalsGoThroughTheApp() {
        QFETCH(QString, mode);
        QFETCH(QList<int>, ignored);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(QProcess::ExitStatus, status);
        QFETCH(int, exitCode);
        QFETCH(QStringList, log);

        Velora velora(QStringLiteral(VELORA_FAKE_APP), mode);
        velora.start(ignored);
        QTRY_VERIFY_WITH_TIMEOUT(velora.log().contains(QStringLiteral("shown")) || !velora.running(), 60000);
        QVERIFY(velora.running());
        for (int s : before) QCOMPARE(::kill(pid_t(velora.pid()), s), 0);
        QTRY_VERIFY_WITH_TIMEOUT(velora.log().contains(QStringLiteral("requestExit visible=1")) || !velora.running(),
                                 20000);
        for (int s : after) QCOMPARE(::kill(pid_t(velora.pid()), s), 0);
        velora.release();

        const Run run = velora.finish();
        QVERIFY2(run.status == status && run.exitCode == exitCode,
                 qPrintable(QStringLiteral("status %1 code %2; standard error:\n%3")
                                .arg(run.status)
                                .arg(run.exitCode)
                                .arg(run.err)));
        QCOMPARE(run.log, log);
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

    // --version and --help are answered with no display to connect to (the
    // X11 platform would refuse to start without one), and --version prints
    // exactly the version: the updater compares that text.
    void commandLineNeedsNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("--version") << QStringList{"--version"} << QStringLiteral(VELORA_VERSION "\n");
        QTest::newRow("-v among the toolkit's own options")
            << QStringList{"-reverse", "-v"} << QStringLiteral(VELORA_VERSION "\n");
        QTest::newRow("--help") << QStringList{"--help"} << QString();
    }
    void commandLineNeedsNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        Velora velora(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("stay"));
        velora.setEnvironment(QStringLiteral("DISPLAY"), QString());
        velora.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QString());
        velora.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        velora.start({}, arguments);
        const Run run = velora.finish();
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.log.isEmpty());  // the app library never started
        const QString printed = QString::fromUtf8(velora.output());
        if (!output.isEmpty()) {
            QCOMPARE(printed, output);
        } else {
            QVERIFY2(printed.startsWith(QStringLiteral("Utilização: Velora")), qPrintable(printed));
            QVERIFY(printed.contains(QStringLiteral("--version")) && printed.contains(QStringLiteral("--help")));
        }
    }

    // A second start raises and focuses the running window and ends at once
    // with 0, without starting an app of its own.
    void secondStartRaisesTheFirst() {
        const QString data = scratchDir();
        Velora first(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("raise"), data);
        first.start();
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(QStringLiteral("shown")) || !first.running(), 60000);
        QVERIFY(first.running());

        // Someone else has the focus.
        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(other.isActive());
        const qsizetype before = first.log().size();

        Velora second(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("raise"), data);
        second.start();
        const Run run = second.finish();
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.log.isEmpty());
        QTRY_VERIFY2(first.log().mid(before).contains(QStringLiteral("active=1")), qPrintable(first.log().join(' ')));
        QTRY_VERIFY(!other.isActive());
        QVERIFY(first.running());
    }

    // A killed app leaves its socket behind; the next start is the app.
    void aKilledAppDoesNotBlockTheNext() {
        const QString data = scratchDir();
        {
            Velora killed(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("stay"), data);
            killed.start();
            QTRY_VERIFY_WITH_TIMEOUT(killed.log().contains(QStringLiteral("shown")) || !killed.running(), 60000);
            QCOMPARE(::kill(pid_t(killed.pid()), SIGKILL), 0);
            (void)killed.finish();
        }
        Velora next(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("terminate"), data);
        next.start();
        const Run run = next.finish();
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.log.contains(QStringLiteral("terminate replied")), qPrintable(run.log.join('\n')));
    }

    // Started while the app is quitting, a start waits and becomes the next
    // app once the first has gone: it does not vanish, and does not open
    // before the first has ended.
    void aStartWhileQuittingBecomesTheNextApp() {
        const QString data = scratchDir();
        Velora first(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("hold"), data);
        first.start();
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(QStringLiteral("shown")) || !first.running(), 60000);
        QCOMPARE(::kill(pid_t(first.pid()), SIGTERM), 0);
        QTRY_VERIFY(first.log().contains(QStringLiteral("requestExit visible=1")));

        Velora second(QStringLiteral(VELORA_FAKE_APP), QStringLiteral("terminate"), data);
        second.start();
        // The second has heard "a sair" when the first's exit preparation is
        // let go: its start is what follows.
        QTRY_VERIFY_WITH_TIMEOUT(second.error().contains(QStringLiteral("à espera")) || !second.running(), 20000);
        QVERIFY(second.running());
        first.release();
        const Run ended = first.finish();
        QCOMPARE(ended.exitCode, 0);
        QCOMPARE(ended.log.last(), QStringLiteral("released"));

        const Run run = second.finish();
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.log.contains(QStringLiteral("terminate replied")), qPrintable(run.err));
    }
};

int runExecutableTests(int argc, char** argv) {
    ExecutableTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "executable_test.moc"
