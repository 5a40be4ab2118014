// The desktop's media controls: MPRIS 2 on the private session bus, driven
// by a client of its own connection (as a desktop would be) and by playerctl,
// fed with what an app publishes on the media channel.
#include "channel/codec.h"
#include "runner/media_channel.h"
#include "runner/mpris.h"
#include "support.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace velora::runner;
namespace canal = velora::canal;

namespace {

// Object path and interface the tests address their calls to; the path comes from the service, so
// both sides agree on it.
const QString kPath = QString::fromLatin1(MprisService::kPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A desktop's side: its own connection to the bus daemon.
QDBusConnection client() {
    // Qt keeps connections by name, so each call here returns the same connection, not a new one.
    // It is separate from sessionBus(), which the service registers on, so calls and signals
    // really pass through the bus daemon.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("cliente-mpris"));
}

// Sends a call and runs the event loop until the answer comes. The service lives in this same
// thread, so a blocking call would stop the loop that has to run the called method, and would only
// time out.
QDBusMessage callAndWait(const QDBusMessage& m) {
    QDBusPendingCall pending = client().asyncCall(m);
    (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 10000);
    // After ten seconds without an answer the call is still unfinished and reply() gives an
    // invalid message, which fails a caller's check for ReplyMessage.
    return pending.reply();
}

// Calls a method of the player interface and returns the raw reply, an error reply included, so
// the caller has to check its type.
QDBusMessage method(const QString& service, const QString& name, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, kPath, kPlayer, name);
    m.setArguments(args);
    return callAndWait(m);
}

// Reads one player property through the standard Properties interface, whose Get wraps the value
// in a D-Bus variant that is unwrapped here.
QVariant playerProperty(const QString& service, const QString& name) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << kPlayer << name;
    const QDBusMessage r = callAndWait(m);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
    return qvariant_cast<QDBusVariant>(r.arguments().first()).variant();
}

// Runs playerctl against this process's player and returns what it printed, without the final
// newline. The event loop must keep running meanwhile, because playerctl's own questions are
// answered by the service in this thread; QProcess::waitForFinished would leave them unanswered.
QString playerctl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("velora")} + args);
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A seekable item of 90 minutes (5400000 ms), by default one minute in. It has no canZap, so Next
// has no meaning for it. The app's side counts in milliseconds, while MPRIS counts in
// microseconds.
QVariantMap film(qint64 positionMs = 60000) {
    return {{"status", "playing"},      {"track", 7},     {"title", "Um filme"}, {"lengthMs", 5400000},
            {"positionMs", positionMs}, {"canSeek", true}};
}

// A live channel: it can zap, but gives no length, position or canSeek, so seeking has no meaning
// for it.
QVariantMap preview() { return {{"status", "playing"}, {"track", 8}, {"title", "Canal Um"}, {"canZap", true}}; }

}  // namespace

// Plays the app on one side and the desktop on the other. publish() tells the channel what is
// playing, a D-Bus call or playerctl presses a control, and pending() collects the command that
// came out. The channel reads the time from clock_, which only moves when a test moves it, so
// positions are exact.
class MprisTest : public QObject {
    Q_OBJECT

    qint64 clock_ = 0;
    // The service is given a raw pointer to the channel, so the channel is declared first and
    // outlives it on destruction too.
    std::unique_ptr<MediaChannel> channel_;
    std::unique_ptr<MprisService> mpris_;
    // How often the service asked for the window, counted by the Raise hook.
    int raised_ = 0;

    // Sends a state through the codec, as the app would; an invalid variant says nothing is open.
    // The reply is ignored.
    void publish(const QVariant& state) {
        channel_->handle(canal::codificarChamada({QStringLiteral("publish"), state}),
                         ReplyHandle([](const QByteArray&) {}));
    }
    // The command the app would get if it asked now; none when nothing is
    // queued (the handler answers at once when something is). An ask left
    // open is answered with nothing by the next one.
    std::optional<QVariantMap> pending() {
        // Shared with the handler, because an ask that finds nothing queued stays open and may be
        // answered after this function has returned.
        auto got = std::make_shared<std::optional<QVariantMap>>();
        channel_->handle(canal::codificarChamada({QStringLiteral("nextCommand"), {}}),
                         ReplyHandle([got](const QByteArray& bytes) {
                             const auto r = canal::descodificarResposta(bytes);
                             // An open ask closed with nothing brings no valid value, so the
                             // result stays empty.
                             if (r && r->ok() && r->valor.isValid()) *got = r->valor.toMap();
                         }));
        return *got;
    }
    QString name() const { return mpris_->serviceName(); }

private slots:
    // QtTest runs this before each test function and each data row, so no queued command, owned
    // name or clock time passes from one row to the next.
    void init() {
        clock_ = 0;
        raised_ = 0;
        channel_ = std::make_unique<MediaChannel>([this] { return clock_; });
        mpris_ = std::make_unique<MprisService>(channel_.get(), MprisService::Hooks{[this] { ++raised_; }, {}});
        QVERIFY(mpris_->registerOn(QDBusConnection::sessionBus()));
        // The plain name is only granted if the previous row's service gave it up, so this also
        // checks that cleanup() released it.
        QCOMPARE(name(), QStringLiteral("org.mpris.MediaPlayer2.velora"));
    }
    void cleanup() {
        // The service goes first, since it still points at the channel.
        mpris_.reset();
        channel_.reset();
    }

    // Each key or control becomes the app's command, or nothing where it has
    // no meaning; the D-Bus reply comes after the method ran, so "nothing"
    // is known without waiting.
    void controlsBecomeCommands_data() {
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("command");  // empty: none
        QTest::addColumn<qint64>("value");     // -1: none
        const QVariant f = film(), p = preview();
        const auto track = [](int n) {
            // The track number becomes the last part of an object path: film() has track 7, so its
            // id ends in faixa/7.
            return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/com/velora/Velora/faixa/%1").arg(n)));
        };
        QTest::newRow("play/pause") << f << "PlayPause" << QVariantList{} << "playPause" << qint64(-1);
        QTest::newRow("pause") << f << "Pause" << QVariantList{} << "pause" << qint64(-1);
        QTest::newRow("stop") << p << "Stop" << QVariantList{} << "stop" << qint64(-1);
        QTest::newRow("next zaps the preview") << p << "Next" << QVariantList{} << "next" << qint64(-1);
        QTest::newRow("previous zaps the preview") << p << "Previous" << QVariantList{} << "previous" << qint64(-1);
        QTest::newRow("no next for a film") << f << "Next" << QVariantList{} << "" << qint64(-1);
        // Seek takes an offset in microseconds: 10000000 is 10 s, and 60000 ms + 10000 ms gives
        // 70000 ms. The clock stands still, so the start is exactly 60000.
        QTest::newRow("seek forward") << f << "Seek" << QVariantList{qlonglong(10000000)} << "seek" << qint64(70000);
        // 60000 ms - 100000 ms would be -40000, so the target is held at 0.
        QTest::newRow("seek back past the start")
            << f << "Seek" << QVariantList{qlonglong(-100000000)} << "seek" << qint64(0);
        QTest::newRow("no seeking live") << p << "Seek" << QVariantList{qlonglong(10000000)} << "" << qint64(-1);
        // SetPosition is absolute: 30000000 microseconds are 30000 ms. The track id has to match
        // what is playing.
        QTest::newRow("set position") << f << "SetPosition" << QVariantList{track(7), qlonglong(30000000)} << "seek"
                                      << qint64(30000);
        // A position meant for track 6 while 7 plays is ignored, as when the desktop still shows
        // the item before.
        QTest::newRow("set position of another track")
            << f << "SetPosition" << QVariantList{track(6), qlonglong(30000000)} << "" << qint64(-1);
        // 6000000000 microseconds are 6000000 ms, beyond the 5400000 ms of the film. It is
        // ignored, not cut to the end.
        QTest::newRow("set position past the end")
            << f << "SetPosition" << QVariantList{track(7), qlonglong(6000000000)} << "" << qint64(-1);
        QTest::newRow("nothing open") << QVariant() << "PlayPause" << QVariantList{} << "" << qint64(-1);
    }
    void controlsBecomeCommands() {
        QFETCH(QVariant, state);
        QFETCH(QString, call);
        QFETCH(QVariantList, args);
        QFETCH(QString, command);
        QFETCH(qint64, value);
        publish(state);
        const QDBusMessage r = method(name(), call, args);
        // A control without meaning still gets a normal reply, not a D-Bus error.
        QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
        const auto got = pending();
        if (command.isEmpty()) {
            QVERIFY2(!got, qPrintable(got ? got->value("command").toString() : QString()));
            return;
        }
        QVERIFY(got);
        QCOMPARE(got->value("command").toString(), command);
        // Only seeks carry a number; for the other commands the key itself must be missing, not
        // just zero.
        if (value >= 0) QCOMPARE(got->value("value").toLongLong(), value);
        else QVERIFY(!got->contains("value"));
    }

    // A command given while the app is not asking waits for its next ask.
    void commandsWaitForTheApp() {
        publish(film());
        auto got = std::make_shared<std::optional<QVariantMap>>();
        // Here the ask goes out first, with nothing queued, so it stays open and the Pause below
        // answers it directly.
        channel_->handle(canal::codificarChamada({QStringLiteral("nextCommand"), {}}),
                         ReplyHandle([got](const QByteArray& b) {
                             const auto r = canal::descodificarResposta(b);
                             if (r && r->ok() && r->valor.isValid()) *got = r->valor.toMap();
                         }));
        QVERIFY(!*got);
        QCOMPARE(method(name(), QStringLiteral("Pause")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(*got);
        QCOMPARE((*got)->value("command").toString(), QStringLiteral("pause"));
    }

    // What the desktop shows, read by playerctl: text from outside as one line
    // of plain text (markup kept as written), a very long programme cut, the
    // picture only as a local file.
    void playerctlSeesWhatPlays() {
        // The picture has to exist on disk, or the channel drops its path and no address reaches
        // the desktop.
        const QString art = velora::runner::test::scratchDir() + QStringLiteral("/logo.png");
        QFile f(art);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        f.close();
        QVariantMap s = preview();
        // The line break must come out as a single space, while the tags stay as typed.
        s.insert("title", QStringLiteral("Canal <b>Um</b>\nHD"));
        s.insert("programme", QString(1000, QLatin1Char('x')));
        s.insert("art", art);
        publish(s);
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{mpris:artUrl}}")}),
                 QStringLiteral("Canal <b>Um</b> HD|file://") + art);
        // The programme is what the desktop sees as the artist.
        const QString artist = playerctl({QStringLiteral("metadata"), QStringLiteral("artist")});
        // The limit includes the closing ellipsis (U+2026): 1000 letters come out as kMaxText
        // characters, the ellipsis being the last.
        QCOMPARE(artist.size(), MediaChannel::kMaxText);
        QVERIFY(artist.endsWith(QChar(0x2026)));

        playerctl({QStringLiteral("next")});
        const auto got = pending();
        QVERIFY(got);
        QCOMPARE(got->value("command").toString(), QStringLiteral("next"));
    }

    // The last row exists on disk but is a folder, so being there is not enough: it has to be a
    // file.
    void artIsOnlyAnExistingLocalFile_data() {
        QTest::addColumn<QString>("art");
        QTest::newRow("a gateway address") << QStringLiteral("https://example.com/logo.png");
        QTest::newRow("a relative path") << QStringLiteral("logo.png");
        QTest::newRow("no such file") << QStringLiteral("/nao/existe.png");
        QTest::newRow("a folder") << QStringLiteral("/tmp");
    }
    void artIsOnlyAnExistingLocalFile() {
        QFETCH(QString, art);
        QVariantMap s = film();
        s.insert("art", art);
        QVERIFY(MediaChannel::read(s).artPath.isEmpty());
    }

    // The position moves on by itself while playing and stands while paused;
    // a jump is told with Seeked, a change of state with PropertiesChanged.
    void positionAndSignals() {
        QList<QVariantMap> changes;
        QList<qlonglong> seeks;
        QDBusConnection c = client();
        // The old SLOT() form finds slots by their text signature, so changed() and sought() must
        // keep exactly these parameter types.
        QVERIFY(c.connect(name(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("PropertiesChanged"), this, SLOT(changed(QString, QVariantMap, QStringList))));
        QVERIFY(c.connect(name(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(sought(qlonglong))));
        changes_ = &changes;
        seeks_ = &seeks;

        publish(film(60000));
        // Five seconds pass without a new publish: 60000 ms + 5000 ms is read as 65000000
        // microseconds.
        clock_ += 5000;
        QCOMPARE(playerProperty(name(), QStringLiteral("Position")).toLongLong(), qlonglong(65000000));
        QVariantMap paused = film(65000);
        paused.insert("status", "paused");
        publish(paused);
        clock_ += 5000;
        QCOMPARE(playerProperty(name(), QStringLiteral("Position")).toLongLong(), qlonglong(65000000));
        // Signals come through the bus daemon later than the publish, so they are waited for.
        QTRY_VERIFY(!changes.isEmpty() && changes.last().value("PlaybackStatus") == QStringLiteral("Paused"));

        QVariantMap jumped = film(1200000);
        jumped.insert("seeked", true);
        publish(jumped);
        // 1200000 ms are told as 1200000000 microseconds. The list must hold just this one entry,
        // so the earlier play and pause gave no Seeked.
        QTRY_COMPARE(seeks, QList<qlonglong>{qlonglong(1200000000)});
        QCOMPARE(playerProperty(name(), QStringLiteral("CanSeek")).toBool(), true);
        QCOMPARE(playerProperty(name(), QStringLiteral("CanGoNext")).toBool(), false);

        publish(QVariant());
        QTRY_VERIFY(changes.last().value("PlaybackStatus") == QStringLiteral("Stopped"));
        QCOMPARE(playerProperty(name(), QStringLiteral("CanPlay")).toBool(), false);
        // The lists are locals of this function, so the slots are told to drop signals that arrive
        // after it ends.
        changes_ = nullptr;
        seeks_ = nullptr;
        // The named client connection lives on after this test, and its subscriptions with it
        // unless they are taken back.
        c.disconnect(name(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this, SLOT(changed(QString, QVariantMap, QStringList)));
        c.disconnect(name(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(sought(qlonglong)));
    }

    // Raise belongs to the root interface, not the player one, so method() cannot be used.
    void raiseReachesTheWindow() {
        QDBusMessage m = QDBusMessage::createMethodCall(name(), kPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                                        QStringLiteral("Raise"));
        QCOMPARE(callAndWait(m).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(raised_, 1);
    }

    // Another process has the name: this one takes the per-instance name; no
    // bus at all: the app runs without it.
    void withoutTheNameOrTheBus() {
        MediaChannel channel;
        MprisService second(&channel, {});
        // The service from init() still holds the plain name. The second one needs its own
        // connection, since names and object paths belong to a connection; it then falls back to a
        // name ending in the process id.
        QVERIFY(second.registerOn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("outra"))));
        QCOMPARE(second.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.velora.instance%1").arg(::getpid()));
        MprisService none(&channel, {});
        // No connection was ever opened under this name, so Qt gives a disconnected one and
        // registering must report failure.
        QVERIFY(!none.registerOn(QDBusConnection(QStringLiteral("nenhuma"))));
    }

public slots:
    // Public slots, because QtTest runs private slots as tests.
    void changed(const QString&, const QVariantMap& m, const QStringList&) {
        if (changes_) changes_->append(m);
    }
    void sought(qlonglong us) {
        if (seeks_) seeks_->append(us);
    }

private:
    // Where the two slots store what they hear; null outside positionAndSignals().
    QList<QVariantMap>* changes_ = nullptr;
    QList<qlonglong>* seeks_ = nullptr;
};

// Returns the number of failed tests, which main adds up over the suites.
int runMprisTests(int argc, char** argv) {
    MprisTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "mpris_test.moc"
