// The Linux desktop services behind the platform channel, against services on
// the private session bus: fake ones the test plays, and a real notification
// daemon.
#include "dbus_fakes.h"
#include "runner/messenger.h"
#include "runner/wake_lock.h"
#include "runner/wake_lock_channel.h"
#include "runner/renderer_choice.h"
#include "support.h"
#include "velora/build_settings.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace velora::runner;
using namespace velora::runner::test;
namespace canal = velora::canal;

namespace {

const QString kPortalPath = QString::fromLatin1(PortalAccentSource::kPath);

// The test's main connection. The fakes answer from this process too, so tests wait for them with
// the event loop running (the QTRY macros) and do not block.
QDBusConnection bus() { return QDBusConnection::sessionBus(); }

// An error from the bus reads as false, the same as a name without an owner.
bool nameOwned(const QString& name) { return bus().interface()->isServiceRegistered(name).value(); }

// A missing file gives an empty list, so a caller can poll for a log that has not been written
// yet.
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Everything dunst has shown, moved to its history first so it can be listed.
QList<QVariantMap> dunstNotifications() {
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    const QString cmd = QStringLiteral("org.dunstproject.cmd0");
    // Blocking calls are fine here, because dunst is a process of its own and does not need this
    // event loop.
    bus().call(QDBusMessage::createMethodCall(service, path, cmd, QStringLiteral("NotificationCloseAll")));
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall(service, path, cmd, QStringLiteral("NotificationListHistory")));
    QList<QVariantMap> notes;
    // The history comes as an array of dictionaries, one for each notification. On an error reply
    // the list stays empty and the caller's polling tries again.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        qvariant_cast<QDBusArgument>(reply.arguments().first()) >> notes;
    return notes;
}

// Stops the daemon however the test ends. A failed check returns from the test function at once,
// and a dunst left running would keep the notification name and spoil the next row.
class Dunst {
public:
    ~Dunst() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        // Five seconds to end by itself, then it is killed; the wait after that collects the
        // killed process and returns at once if it had already ended.
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
};

}  // namespace

// Tests the services at two levels: directly, against a fake that records what it was asked, and
// through PlatformChannel or WakeLockChannel, where the app's calls arrive. A fake is put on the
// bus under a test name by BusService, and its recorded calls are then compared in order. Each
// test builds its own fakes and channels, so rows do not share state.
class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    // When this fails, QtTest skips the rest of the suite, so the tests below can count on a
    // working bus.
    void initTestCase() { QVERIFY2(bus().isConnected(), "needs a private session bus (dbus-run-session)"); }

    // The software renderer when asked for by Qt's variable, or, unasked, on
    // a machine whose devices show no GPU; any other request keeps OpenGL.
    void rendererChoice_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("device");  // made under the devices folder; empty: none
        QTest::addColumn<bool>("software");
        // A GPU is present here, so only the request can explain the software renderer.
        QTest::newRow("asked for") << "software"
                                   << "dri/renderD128" << true;
        // The reverse: no GPU at all, yet naming another backend is enough to keep OpenGL.
        QTest::newRow("another backend asked for") << "rhi"
                                                   << "" << false;
        QTest::newRow("no GPU") << ""
                                << "" << true;
        // A card node alone can belong to a device that only shows pictures; it takes a render
        // node, or an NVIDIA device, to count as a GPU.
        QTest::newRow("only a display node") << ""
                                             << "dri/card0" << true;
        QTest::newRow("render node") << ""
                                     << "dri/renderD128" << false;
        QTest::newRow("NVIDIA device") << ""
                                       << "nvidia0" << false;
    }
    void rendererChoice() {
        QFETCH(QString, requested);
        QFETCH(QString, device);
        QFETCH(bool, software);
        // Takes the place of the system's devices folder, so the result does not depend on the
        // machine running the test.
        QTemporaryDir devices;
        QVERIFY(devices.isValid());
        if (!device.isEmpty()) {
            // Makes the parent folder only: "dri" for "dri/renderD128", and nothing new for
            // "nvidia0", which lies at the top.
            QVERIFY(QDir(devices.path()).mkpath(QFileInfo(device).path()));
            QFile f(devices.filePath(device));
            // Opening for writing creates an empty ordinary file, which is enough to be found as a
            // device.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(useSoftwareRenderer(requested, devices.path()), software);
    }

    void accentComponentsRoundHalvesAwayFromZero_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        // Colours are 64-bit because an opaque one, 0xFF000000 and up, does not fit a signed
        // 32-bit number.
        QTest::addColumn<qint64>("argb");  // -1: unusable
        // 4278190335 is 0xFF0000FF: full alpha, no red, no green, full blue.
        QTest::newRow("pure blue") << 0.0 << 0.0 << 1.0 << qint64(4278190335);
        QTest::newRow("white") << 1.0 << 1.0 << 1.0 << qint64(0xFFFFFFFF);
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << qint64(0xFF000000);
        QTest::newRow("half") << 0.5 << 0.5 << 0.5 << qint64(0xFF808080);  // 127.5 -> 128
        // Exact halves onto even integers: half-away gives the odd one above,
        // round-half-even and truncation would not.
        QTest::newRow("0.5/255") << 0.5 / 255 << 2.5 / 255 << 254.5 / 255 << qint64(0xFF0103FF);
        // Just under the halves everything goes down: 0.49 to 0, 2.49 to 2 and 126.49 to 126,
        // which is 0x7E.
        QTest::newRow("below halves") << 0.49 / 255 << 2.49 / 255 << 126.49 / 255 << qint64(0xFF00027E);
        // A component outside 0 to 1 makes the whole colour unusable; it is not pulled back into
        // range.
        QTest::newRow("above one") << 0.0 << 0.0 << 1.0001 << qint64(-1);
        QTest::newRow("negative") << -0.0001 << 0.0 << 0.0 << qint64(-1);
        QTest::newRow("unset (-1)") << -1.0 << -1.0 << -1.0 << qint64(-1);
        // Comparisons with NaN are false, so a test of the form "below 0 or above 1" would let it
        // through; a range check has to ask whether the value lies inside.
        QTest::newRow("not a number") << std::nan("") << 0.0 << 0.0 << qint64(-1);
    }
    void accentComponentsRoundHalvesAwayFromZero() {
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        QFETCH(qint64, argb);
        const auto got = argbFromComponents(r, g, b);
        // No colour is negative in 64 bits, so -1 can stand for "no value" on both sides.
        QCOMPARE(got.value_or(-1), argb);
    }

    void systemAccentReadsThePortalThenThePalette_data() {
        QTest::addColumn<bool>("portal");
        // Held as int, since the enum is not declared to Qt's meta-type system in this suite; the
        // test casts it back.
        QTest::addColumn<int>("answer");  // FakePortal::Answer
        QTest::addColumn<bool>("readOne");
        QTest::addColumn<QList<double>>("rgb");
        QTest::addColumn<QColor>("palette");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QStringList>("calls");
        const int colour = int(FakePortal::Answer::Colour);
        const QColor pal(0x11, 0x22, 0x33);
        const QVariant fromPalette = QVariant(qint64(0xFF112233));
        // The calls the portal is expected to hear. ReadOne comes first, and Read follows only
        // where the portal does not know ReadOne.
        const QStringList one{"ReadOne"}, both{"ReadOne", "Read"};
        QTest::newRow("pure blue") << true << colour << true << QList<double>{0, 0, 1} << pal
                                   << QVariant(qint64(4278190335)) << one;
        QTest::newRow("older portal, Read only")
            << true << colour << false << QList<double>{0, 0, 1} << pal << QVariant(qint64(4278190335)) << both;
        // 0.5 goes to 1, 2.5 to 3 and 127.5 to 128, giving 0xFF010380: the portal's answer takes
        // the same rounding as above.
        QTest::newRow("rounded halves") << true << colour << true << QList<double>{0.5 / 255, 2.5 / 255, 0.5} << pal
                                        << QVariant(qint64(0xFF010380)) << one;
        // A portal without a chosen colour answers with values out of range; the palette's
        // 0x112233 is used in its place.
        QTest::newRow("unset (out of range)")
            << true << colour << true << QList<double>{-1, -1, -1} << pal << fromPalette << one;
        QTest::newRow("one component above 1")
            << true << colour << true << QList<double>{0, 0, 1.5} << pal << fromPalette << one;
        // The method is known and only the setting is missing, so asking again with Read would
        // bring nothing: one call, then the palette.
        QTest::newRow("setting not found")
            << true << int(FakePortal::Answer::NotFound) << true << QList<double>{} << pal << fromPalette << one;
        QTest::newRow("not a colour") << true << int(FakePortal::Answer::Text) << true << QList<double>{} << pal
                                      << fromPalette << one;
        QTest::newRow("no portal") << false << colour << true << QList<double>{} << pal << fromPalette << QStringList();
        // With neither a portal nor a valid palette colour the call still succeeds, and its value
        // is empty.
        QTest::newRow("neither") << false << colour << true << QList<double>{} << QColor() << QVariant()
                                 << QStringList();
    }
    void systemAccentReadsThePortalThenThePalette() {
        QFETCH(bool, portal);
        QFETCH(int, answer);
        QFETCH(bool, readOne);
        QFETCH(QList<double>, rgb);
        QFETCH(QColor, palette);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, calls);

        FakePortal fake;
        fake.answer = FakePortal::Answer(answer);
        fake.knowsReadOne = readOne;
        // Rows without a colour leave the fake's own components alone, as their answer does not
        // use them.
        if (rgb.size() == 3) {
            fake.red = rgb[0];
            fake.green = rgb[1];
            fake.blue = rgb[2];
        }
        // Declared after the fake it serves, so it is destroyed first. It stays empty in the rows
        // without a portal, and the name is then owned by nobody.
        std::unique_ptr<BusService> service;
        if (portal) {
            service =
                std::make_unique<BusService>(QString::fromLatin1(PortalAccentSource::kService), kPortalPath, &fake);
            QVERIFY(service->registered());
        }
        // The palette is passed as a function, so this test can supply a colour without touching
        // the application's palette.
        PortalAccentSource accent(bus(), [palette] { return palette; });
        PlatformChannel::Services s;
        s.accent = &accent;
        PlatformChannel channel(nullptr, std::move(s));

        const Answer a = call(channel, QStringLiteral("systemAccent"));
        // Having no accent is not an error: the app gets a successful reply in each row.
        QVERIFY(a.succeeded());
        QCOMPARE(a.value(), expected);
        QCOMPARE(fake.calls, calls);
    }

    // Posts the same text twice on purpose. Both must arrive as notifications of their own, told
    // apart only by the id hint.
    void notifierPostsEachNotificationAfreshWithSound() {
        const QString name = QStringLiteral("org.velora.test.Notifications");
        FakeNotificationServer server;
        BusService service(name, QString::fromLatin1(DBusNotifier::kPath), &server);
        QVERIFY(service.registered());

        // A name nobody serves takes the post without complaint.
        DBusNotifier(bus(), QStringLiteral("org.velora.test.Nobody")).post(QStringLiteral("x"), QStringLiteral("y"));

        DBusNotifier notifier(bus(), name);
        notifier.post(QStringLiteral("Novo filme"), QStringLiteral("Matrix"));
        notifier.post(QStringLiteral("Novo filme"), QStringLiteral("Matrix"));
        // post() does not wait for the server, so the notes are awaited before they are looked at.
        QTRY_COMPARE(server.notes.size(), 2);
        QSet<QString> ids;
        for (const auto& n : server.notes) {
            QCOMPARE(n.app, QStringLiteral("Velora"));
            QCOMPARE(n.replacesId, 0u);  // never replaces an earlier one
            QCOMPARE(n.summary, QStringLiteral("Novo filme"));
            QCOMPARE(n.body, QStringLiteral("Matrix"));
            // In the notification protocol -1 leaves the display time to the server.
            QCOMPARE(n.timeout, -1);
            QCOMPARE(n.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
            ids << n.hints.value(QString::fromLatin1(DBusNotifier::kIdHint)).toString();
        }
        // Two notes and two different ids. A missing hint would read as an empty string, which the
        // next check rules out.
        QCOMPARE(ids.size(), 2);
        QVERIFY(!ids.contains(QString()));
    }

    // A server that reads the body as markup gets it escaped, so the text shows
    // as the app wrote it; the summary is plain text everywhere.
    void notifierEscapesTheBodyForMarkupServers_data() {
        using Caps = FakeNotificationServer::Capabilities;
        QTest::addColumn<int>("answer");  // Caps
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("questions");  // GetCapabilities asked, over three posts
        const QStringList markup{"body", "body-markup", "actions"}, plain{"body", "actions"};
        const QString special = QStringLiteral("Tom & Jerry <3: <b>1</b> > 0 \"aspas\" 'e'");
        // The ampersand has to be replaced before the angle brackets; the other way round, the &
        // of a fresh "&lt;" would be escaped again. Quotes stay as they are.
        QTest::newRow("markup: & < > escaped")
            << int(Caps::Listed) << markup << special
            << QStringLiteral("Tom &amp; Jerry &lt;3: &lt;b&gt;1&lt;/b&gt; &gt; 0 \"aspas\" 'e'") << 1;
        // The app's text is plain: what looks like an entity is shown as typed.
        QTest::newRow("markup: an entity in the text") << int(Caps::Listed) << markup << "&amp; &#60;"
                                                       << "&amp;amp; &amp;#60;" << 1;
        QTest::newRow("markup: plain text") << int(Caps::Listed) << markup << "Matrix"
                                            << "Matrix" << 1;
        // A server without body-markup would show the entities as typed, so it gets the text
        // untouched.
        QTest::newRow("no markup") << int(Caps::Listed) << plain << special << special << 1;
        // Without an answer the protocol's default (plain text) holds, and
        // the next post asks again.
        QTest::newRow("capabilities refused") << int(Caps::Error) << QStringList() << special << special << 2;
        QTest::newRow("capabilities never answered") << int(Caps::Silent) << QStringList() << special << special << 2;
    }
    void notifierEscapesTheBodyForMarkupServers() {
        QFETCH(int, answer);
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QString, sent);
        QFETCH(int, questions);
        const QString name = QStringLiteral("org.velora.test.Notifications");
        FakeNotificationServer server;
        server.answer = FakeNotificationServer::Capabilities(answer);
        server.capabilities = capabilities;
        BusService service(name, QString::fromLatin1(DBusNotifier::kPath), &server);
        QVERIFY(service.registered());

        // The short limit keeps the row that is never answered quick: its posts go out as plain
        // text after about 100 ms.
        DBusNotifier notifier(bus(), name, /*capabilitiesTimeoutMs=*/100);
        const QString title = QStringLiteral("Tom & Jerry <%1>");
        // The second post is made while the first waits for the capabilities.
        notifier.post(title.arg(1), body);
        notifier.post(title.arg(2), body);
        // Both early posts must be through before the third is made, so that it meets a settled
        // question and not one still open.
        QTRY_COMPARE(server.notes.size(), 2);
        notifier.post(title.arg(3), body);
        QTRY_COMPARE(server.notes.size(), 3);

        for (int i = 0; i < 3; ++i) {
            // The numbered titles show that posts held back for the answer go out in the order
            // they were made. The title has & and < in it and must arrive unescaped in the markup
            // rows too.
            QCOMPARE(server.notes[i].summary, title.arg(i + 1));
            QCOMPARE(server.notes[i].body, sent);
        }
        QCOMPARE(server.capabilityQuestions, questions);
    }

    // dunst reads bodies as markup only when configured to, and says so in its
    // capabilities; garbled markup it reports on its output.
    void showNotificationReachesARealNotificationServer_data() {
        QTest::addColumn<QString>("markup");  // dunst's setting
        QTest::addColumn<QString>("received");
        // The same text is posted in both rows; only what dunst receives differs, depending on
        // whether it announces body-markup.
        const QString body = QStringLiteral("Chegou \"A Gaiola Dourada\" & <mais>");
        QTest::newRow("markup off") << "no" << body;
        QTest::newRow("markup on") << "full" << QStringLiteral("Chegou \"A Gaiola Dourada\" &amp; &lt;mais&gt;");
    }
    void showNotificationReachesARealNotificationServer() {
        QFETCH(QString, markup);
        QFETCH(QString, received);
        const QString dunstExe = QStandardPaths::findExecutable(QStringLiteral("dunst"));
        QVERIFY2(!dunstExe.isEmpty(), "dunst is not installed");
        // With another server on the bus dunst could not take the name, and the notification would
        // go to the wrong one.
        QVERIFY2(!nameOwned(QString::fromLatin1(DBusNotifier::kService)),
                 "a notification server already runs on this bus; the suite needs a private one");

        const QString dir = scratchDir();
        const QString config = dir + QStringLiteral("/dunstrc");
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Notifications stay on screen until closed, so the test decides when
        // they move to the history it reads.
        f.write(QStringLiteral("[global]\n    history_length = 20\n    markup = %1\n"
                               "[urgency_normal]\n    timeout = 0\n")
                    .arg(markup)
                    .toUtf8());
        // Closing writes the buffered text out before dunst reads the file.
        f.close();

        Dunst dunst;
        // Warnings may go to either stream, so both are read as one for the check at the end.
        dunst.process.setProcessChannelMode(QProcess::MergedChannels);
        dunst.process.start(dunstExe, {QStringLiteral("-config"), config});
        QVERIFY(dunst.process.waitForStarted());
        // A started process is not yet a ready one; owning the name means that dunst can be
        // called.
        QTRY_VERIFY_WITH_TIMEOUT(nameOwned(QString::fromLatin1(DBusNotifier::kService)), 10000);

        DBusNotifier notifier(bus());
        PlatformChannel::Services s;
        s.notifier = &notifier;
        PlatformChannel channel(nullptr, std::move(s));
        QVariantMap note{{"title", QStringLiteral("Novidade na Velora & <mais>")},
                         {"body", QStringLiteral("Chegou \"A Gaiola Dourada\" & <mais>")}};
        QVERIFY(call(channel, QStringLiteral("showNotification"), note).succeeded());

        QList<QVariantMap> shown;
        // Each try closes what is on screen and lists the history again, until the notification
        // has got there. The list is kept in shown for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(shown = dunstNotifications()).isEmpty(), 10000);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().value("summary").toString(), note.value("title").toString());
        // With markup on, the history holds the escaped text, so it is compared with the escaped
        // form and not with what the app sent.
        QCOMPARE(shown.front().value("body").toString(), received);
        QCOMPARE(shown.front().value("appname").toString(), QStringLiteral("Velora"));
        // dunst is ended before its output is read, so that no late warning is missed.
        dunst.process.terminate();
        QVERIFY(dunst.process.waitForFinished(5000));
        const QString output = QString::fromUtf8(dunst.process.readAll());
        QVERIFY2(!output.contains(QStringLiteral("markup")), qPrintable(output));
    }

    void desktopOpenerHandsAllowedPagesToXdgOpen() {
        // The log is appended to over the run, so it is cleared first to hold only what this test
        // opens.
        QFile::remove(fakeOpenerLog());
        DesktopUrlOpener opener;
        PlatformChannel::Services s;
        s.opener = &opener;  // allowed hosts from the build settings
        PlatformChannel channel(nullptr, std::move(s));

        const QString page = QStringLiteral("https://%1/movie/603-the-matrix").arg(velora::config::tmdbHost);
        QString http = page;
        // Replaces the first five characters, "https", so only the scheme differs from the allowed
        // page.
        http.replace(0, 5, QStringLiteral("http"));
        // The host has to match as a whole: ending in the allowed host is not enough.
        const QString subDomain = QStringLiteral("https://evil.%1/movie/603").arg(velora::config::tmdbHost);
        // A refused address is a successful reply with the value false, not an error.
        for (const QString& refused : {http, subDomain})
            QCOMPARE(call(channel, QStringLiteral("openExternalUrl"), refused).value(), QVariant(false));
        QCOMPARE(call(channel, QStringLiteral("openExternalUrl"), page).value(), QVariant(true));

        // The opener runs as a process of its own, so its log is waited for. It must hold the
        // allowed page alone, exactly as it was sent.
        QTRY_COMPARE(readLines(fakeOpenerLog()), QStringList{page});
    }

    void wakeLockInhibitsOnceAndHandsTheCookieBack() {
        const QString name = QStringLiteral("org.velora.test.ScreenSaver");
        FakeScreenSaver saver;
        BusService service(name, QString::fromLatin1(WakeLock::kPath), &saver);
        QVERIFY(service.registered());

        WakeLock lock(bus(), name);
        QSignalSpy granted(&lock, &WakeLock::granted);
        lock.hold(QStringLiteral("A reproduzir"));
        // Already held or being asked for, so a second hold sends no further Inhibit.
        lock.hold(QStringLiteral("A reproduzir"));
        QTRY_COMPARE(granted.size(), 1);
        QCOMPARE(saver.calls, QStringList{"Inhibit Velora A reproduzir"});
        lock.release();
        // 42 is the cookie the fake hands out; UnInhibit has to bring back that same number.
        QTRY_COMPARE(saver.calls.size(), 2);
        QCOMPARE(saver.calls.last(), QStringLiteral("UnInhibit 42"));

        // Released before the screen saver answered: the late cookie goes back.
        saver.calls.clear();
        lock.hold(QStringLiteral("A reproduzir"));
        // No event is handled between these two lines, so the cookie cannot have arrived yet. The
        // lock has to remember the release and hand the cookie back when it comes; otherwise the
        // screen would stay inhibited.
        lock.release();
        QTRY_COMPARE(saver.calls, QStringList({"Inhibit Velora A reproduzir", "UnInhibit 42"}));
        // A cookie that went straight back is not announced, so the count is still the 1 from the
        // first hold.
        QCOMPARE(granted.size(), 1);
    }

    // The app's players through the messenger, as the app sends them: one
    // inhibit however many owners ask, the last owner's release (or quitting)
    // hands it back, and a stray release changes nothing.
    void wakeLockServiceCountsOwners_data() {
        QTest::addColumn<QStringList>("steps");  // "acquire <owner>", "release <owner>", "quit"
        QTest::addColumn<QStringList>("calls");  // what the screen saver heard
        const QString inhibit = QStringLiteral("Inhibit Velora A reproduzir");
        const QString unInhibit = QStringLiteral("UnInhibit 42");
        QTest::newRow("acquire") << QStringList{"acquire a"} << QStringList{inhibit};
        // A repeated acquire by one owner and a first one by another both find the lock held
        // already.
        QTest::newRow("acquire twice") << QStringList{"acquire a", "acquire a", "acquire b"} << QStringList{inhibit};
        QTest::newRow("release") << QStringList{"acquire a", "release a"} << QStringList{inhibit, unInhibit};
        QTest::newRow("one of two releases")
            << QStringList{"acquire a", "acquire b", "release a"} << QStringList{inhibit};
        QTest::newRow("the last of two releases")
            << QStringList{"acquire a", "acquire b", "release b", "release a"} << QStringList{inhibit, unInhibit};
        QTest::newRow("release without acquire") << QStringList{"release a"} << QStringList{};
        // Only an owner that holds can release: b never acquired, so a keeps the lock.
        QTest::newRow("release of another owner") << QStringList{"acquire a", "release b"} << QStringList{inhibit};
        // Quitting gives the lock back although two owners still hold it.
        QTest::newRow("quit while held") << QStringList{"acquire a", "acquire b", "quit"}
                                         << QStringList{inhibit, unInhibit};
        // After a full release the next acquire has to ask the screen saver again, so three calls
        // are heard.
        QTest::newRow("acquire again after release")
            << QStringList{"acquire a", "release a", "acquire a"} << QStringList{inhibit, unInhibit, inhibit};
    }
    void wakeLockServiceCountsOwners() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        const QString name = QStringLiteral("org.velora.test.ScreenSaver");
        FakeScreenSaver saver;
        BusService service(name, QString::fromLatin1(WakeLock::kPath), &saver);
        QVERIFY(service.registered());

        WakeLock lock(bus(), name);
        // On the heap so that the "quit" step can destroy it in the middle of the test, while the
        // lock, the messenger and the fake live on.
        auto channel = std::make_unique<WakeLockChannel>(&lock);
        Messenger messenger;
        channel->install(messenger);
        // Each hold waits for its cookie, as players come one after another.
        QSignalSpy granted(&lock, &WakeLock::granted);
        int grants = 0;
        for (const QString& step : steps) {
            const QStringList words = step.split(u' ');
            // Handled before the rest, because "quit" has no second word and words[1] would be out
            // of range.
            if (words[0] == QLatin1String("quit")) {
                channel.reset();
                continue;
            }
            // Taken before the step is sent, to tell below whether this step was the one that took
            // the lock.
            const bool wasHeld = lock.held();
            std::optional<canal::Resposta> reply;
            messenger.send(QStringLiteral(VELORA_WAKELOCK_CHANNEL), canal::codificarChamada({words[0], words[1]}),
                           [&reply](const QByteArray& b) { reply = canal::descodificarResposta(b); });
            QTRY_VERIFY(reply.has_value());
            QVERIFY2(reply->ok(), qPrintable(step));
            // Only a step that takes the lock from free to held brings a new cookie. Waiting after
            // any other would run into the time limit.
            if (wasHeld || !lock.held()) continue;
            ++grants;
            QTRY_COMPARE(granted.size(), grants);
        }

        // Calls on one connection arrive in order: once a second client's hold
        // is heard, everything the service sent before it has been too.
        WakeLock probe(bus(), name);
        // The probe is not part of what is checked: its Inhibit marks the end of the list and is
        // removed before the comparison.
        probe.hold(QStringLiteral("fim"));
        QTRY_VERIFY(!saver.calls.isEmpty() && saver.calls.last() == QLatin1String("Inhibit Velora fim"));
        saver.calls.removeLast();
        QCOMPARE(saver.calls, calls);
        // Inhibit and UnInhibit take turns, so an odd number of calls means held: one call is
        // held, two are released, three are held again. After "quit" there is no channel, and this
        // is left out.
        if (channel) QCOMPARE(lock.held(), calls.size() % 2 == 1);
    }

    void wakeLockServiceRefusesWhatItDoesNotKnow() {
        // Built without a lock, since each call in this test is turned down before it would be
        // needed.
        WakeLockChannel channel(nullptr);
        Messenger messenger;
        channel.install(messenger);
        const auto send = [&messenger](const QString& method, const QVariant& arg) {
            std::optional<QByteArray> bytes;
            messenger.send(QStringLiteral(VELORA_WAKELOCK_CHANNEL), canal::codificarChamada({method, arg}),
                           [&bytes](const QByteArray& b) { bytes = b; });
            (void)QTest::qWaitFor([&bytes] { return bytes.has_value(); }, 5000);
            // "none" stands for no answer within five seconds. It has to differ from an empty
            // reply, which is itself an answer: the method is not implemented.
            return bytes.value_or(QByteArrayLiteral("none"));
        };
        QCOMPARE(send(QStringLiteral("setTitle"), QStringLiteral("x")), QByteArray());  // not implemented
        // An owner has to be a string with text in it: a missing value, an empty string and a
        // number are each refused with the same code.
        for (const QVariant& owner : {QVariant(), QVariant(QString()), QVariant(qint64(3))}) {
            const auto r = canal::descodificarResposta(send(QStringLiteral("acquire"), owner));
            QVERIFY(r && r->codigo == QLatin1String("bad-owner"));
        }
        // A refused acquire must not be counted, or the lock would later wait for a release that
        // never comes.
        QCOMPARE(channel.owners(), 0);
    }
};

// Returns the number of failed tests, for main to add to the other suites' results.
int runServicesTests(int argc, char** argv) {
    ServicesTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "services_test.moc"
