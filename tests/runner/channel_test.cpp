// The platform channel's contract as the app sees it: encoded calls in,
// encoded replies out, with the desktop services replaced by recorders.
#include "runner/app_menu.h"
#include "runner/main_window.h"
#include "runner/messenger.h"
#include "support.h"

#include <QTest>
#include <memory>

using namespace velora::runner;
using namespace velora::runner::test;
using velora::canal::Chamada;

namespace {

// Depth-first: the menu's title in brackets, then its item titles, with a submenu's list straight
// after the item that opens it. The brackets keep a menu's title apart from an item of the same
// name, so a search for "Editar" finds the item and not "[Editar]".
QStringList flatten(const Menu& menu) {
    QStringList out{QStringLiteral("[%1]").arg(menu.title)};
    for (const auto& item : menu.items) {
        out << item.title;
        if (item.submenu) out << flatten(*item.submenu);
    }
    return out;
}

// The services hold plain pointers to these members and the quit callback captures this, so a Rig
// has to stay where it was built. The channel is declared last and so destroyed first, while the
// window, the recorders and the menu it was given still exist.
struct Rig {
    MainWindow window;
    RecordingOpener opener;
    RecordingNotifier notifier;
    FixedAccent accent;
    std::unique_ptr<Menu> menu = defaultMainMenu(QStringLiteral("Velora"));
    QStringList events;
    std::unique_ptr<PlatformChannel> channel;

    Rig() {
        PlatformChannel::Services s;
        s.opener = &opener;
        s.notifier = &notifier;
        s.accent = &accent;
        s.mainMenu = menu.get();
        // Quit is only recorded, in the same list to which the terminate test adds its reply, so
        // that one list shows the order of the two.
        s.quit = [this] { events << QStringLiteral("quit"); };
        // Full host names: the bare "themoviedb.org" is not among them, and the URL table below
        // relies on that.
        s.allowedHosts = {QStringLiteral("www.youtube.com"), QStringLiteral("www.themoviedb.org")};
        channel = std::make_unique<PlatformChannel>(&window, std::move(s));
    }
};

// An invalid variant leaves its key out of the map, which is not the same as an empty text:
// note(t, {}) holds only "title", while QString("") as body still inserts "body".
QVariantMap note(const QVariant& title, const QVariant& body) {
    QVariantMap m;
    if (title.isValid()) m.insert(QStringLiteral("title"), title);
    if (body.isValid()) m.insert(QStringLiteral("body"), body);
    return m;
}

}  // namespace

class ChannelTest : public QObject {
    Q_OBJECT
private slots:
    void setTitleChangesTheWindowTitle() {
        Rig rig;
        const Answer a = call(*rig.channel, QStringLiteral("setTitle"), QStringLiteral("Velora Premium"));
        QVERIFY(a.succeeded());
        // Success carries no value: an invalid variant, not true or an empty text.
        QVERIFY(!a.value().isValid());
        QCOMPARE(rig.window.title(), QStringLiteral("Velora Premium"));
    }

    // A null QString inside a QVariant is still a valid variant of type text, so "empty text" and
    // "nothing" reach the channel as different arguments. The number 7 would convert to the text
    // "7", so refusing it takes a check of the type and not a conversion.
    void refusedTitleLeavesTheTitle_data() {
        QTest::addColumn<QVariant>("arg");
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("not text") << QVariant(qint64(7));
        QTest::newRow("map") << QVariant(note(QStringLiteral("a"), QStringLiteral("b")));
    }
    void refusedTitleLeavesTheTitle() {
        QFETCH(QVariant, arg);
        Rig rig;
        // A known title set beforehand shows whether a refused call wrote anything before it
        // failed.
        rig.window.setTitle(QStringLiteral("Antes"));
        QVERIFY(call(*rig.channel, QStringLiteral("setTitle"), arg).failedWith(QStringLiteral("bad-title")));
        QCOMPARE(rig.window.title(), QStringLiteral("Antes"));
    }

    // The channel outlives the window whose pointer it was given, so it has to notice that the
    // window is gone before using it. A title with nowhere to go counts as success, not as an
    // error.
    void setTitleAfterTheWindowIsGoneStillSucceeds() {
        RecordingOpener opener;
        auto window = std::make_unique<MainWindow>();
        PlatformChannel::Services s;
        s.opener = &opener;
        PlatformChannel channel(window.get(), std::move(s));
        window.reset();
        QVERIFY(call(channel, QStringLiteral("setTitle"), QStringLiteral("Tarde")).succeeded());
    }

    void setAppNameRenamesTheApplicationMenu() {
        Rig rig;
        const QStringList before = flatten(*rig.menu);
        QVERIFY(call(*rig.channel, QStringLiteral("setAppName"), QStringLiteral("Lusa TV")).succeeded());

        // Taken after the call, so the reference cannot be left pointing at an item that the
        // renaming replaced.
        const Menu& app = *rig.menu->items.front().submenu;
        // The name stands in two places, the item in the menu bar and the title of the submenu it
        // opens, and both must change.
        QCOMPARE(rig.menu->items.front().title, QStringLiteral("Lusa TV"));
        QCOMPARE(app.title, QStringLiteral("Lusa TV"));
        QStringList titles;
        for (const auto& item : app.items) titles << item.title;
        // Three of the five titles carry the name; "Ocultar outros" and "Mostrar tudo" must come
        // through untouched.
        QCOMPARE(titles, QStringList({"Acerca de Lusa TV", "Ocultar Lusa TV", "Ocultar outros", "Mostrar tudo",
                                      "Sair de Lusa TV"}));
        // The other menus do not carry the name and stay as they were.
        QCOMPARE(flatten(*rig.menu).mid(before.indexOf(QStringLiteral("Editar"))),
                 before.mid(before.indexOf(QStringLiteral("Editar"))));

        // Renaming to the current name must change nothing, so a second call may not add the name
        // again or lose the places where it goes.
        const QStringList once = flatten(*rig.menu);
        QVERIFY(call(*rig.channel, QStringLiteral("setAppName"), QStringLiteral("Lusa TV")).succeeded());
        QCOMPARE(flatten(*rig.menu), once);
    }

    void refusedAppNameChangesNothing_data() {
        QTest::addColumn<QVariant>("arg");
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("nothing") << QVariant();
        // A bool converts to the text "true", so this row too is refused only if the type is
        // checked.
        QTest::newRow("not text") << QVariant(true);
    }
    void refusedAppNameChangesNothing() {
        QFETCH(QVariant, arg);
        Rig rig;
        const QStringList before = flatten(*rig.menu);
        QVERIFY(call(*rig.channel, QStringLiteral("setAppName"), arg).failedWith(QStringLiteral("bad-app-name")));
        // The whole menu tree is compared, so a renaming that stopped halfway would show as well.
        QCOMPARE(flatten(*rig.menu), before);
    }

    // With neither a window nor a menu there is nothing to rename, and the call must still succeed
    // without touching either null pointer.
    void setAppNameWithoutAMenuStillSucceeds() {
        PlatformChannel::Services s;  // no main menu at all
        PlatformChannel channel(nullptr, std::move(s));
        QVERIFY(call(channel, QStringLiteral("setAppName"), QStringLiteral("Lusa TV")).succeeded());
    }

    // Hosts must match an allowed name exactly: a parent domain, a sub-domain, a longer name that
    // merely begins with an allowed one and a trailing dot are all refused.
    void openExternalUrlOnlyOpensHttpsOnAllowedHosts_data() {
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<bool>("opens");
        const QString film = QStringLiteral("https://www.themoviedb.org/movie/603-the-matrix");
        QTest::newRow("film page") << QVariant(film) << true;
        QTest::newRow("trailer") << QVariant(QStringLiteral("https://www.youtube.com/watch?v=vKQi3bBA1y8")) << true;
        QTest::newRow("http") << QVariant(QStringLiteral("http://www.themoviedb.org/movie/603-the-matrix")) << false;
        // QUrl turns the scheme into lower case when it parses, so refusing this row depends on
        // looking at the text as it was sent.
        QTest::newRow("scheme in capitals")
            << QVariant(QStringLiteral("HTTPS://www.themoviedb.org/movie/603")) << false;
        QTest::newRow("other host") << QVariant(QStringLiteral("https://example.com/movie/603")) << false;
        QTest::newRow("parent domain") << QVariant(QStringLiteral("https://themoviedb.org/movie/603")) << false;
        QTest::newRow("sub-domain") << QVariant(QStringLiteral("https://evil.www.themoviedb.org/movie/603")) << false;
        QTest::newRow("suffix host") << QVariant(QStringLiteral("https://www.themoviedb.org.evil.com/")) << false;
        // What stands before the @ is user information; the host of this URL is evil.com.
        QTest::newRow("user part") << QVariant(QStringLiteral("https://www.themoviedb.org@evil.com/")) << false;
        QTest::newRow("trailing dot") << QVariant(QStringLiteral("https://www.themoviedb.org./movie/603")) << false;
        QTest::newRow("no host") << QVariant(QStringLiteral("https:///movie/603")) << false;
        QTest::newRow("relative") << QVariant(QStringLiteral("/movie/603")) << false;
        QTest::newRow("javascript") << QVariant(QStringLiteral("javascript:alert(1)")) << false;
        // Without the slashes the name is part of the path and the URL has no host at all.
        QTest::newRow("no slashes") << QVariant(QStringLiteral("https:www.themoviedb.org/movie/603")) << false;
        QTest::newRow("space in host") << QVariant(QStringLiteral("https://www.themo viedb.org/movie/603")) << false;
        QTest::newRow("garbage") << QVariant(QStringLiteral("\x01\x02 not a url")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("nothing") << QVariant() << false;
        QTest::newRow("not text") << QVariant(qint64(443)) << false;
    }
    // A refused URL is an ordinary reply of false, not an error, even when the argument is no
    // text.
    void openExternalUrlOnlyOpensHttpsOnAllowedHosts() {
        QFETCH(QVariant, arg);
        QFETCH(bool, opens);
        Rig rig;
        const Answer a = call(*rig.channel, QStringLiteral("openExternalUrl"), arg);
        QVERIFY(a.succeeded());
        // The type is checked first because toBool() on an invalid variant is false too, so a
        // reply without a value would pass for a refusal.
        QCOMPARE(a.value().typeId(), QMetaType::Bool);
        QCOMPARE(a.value().toBool(), opens);
        if (opens) QCOMPARE(rig.opener.opened, QList<QUrl>{QUrl(arg.toString())});
        else QVERIFY(rig.opener.opened.isEmpty());
    }

    void openExternalUrlRepliesFalseWhenTheDesktopRefuses() {
        Rig rig;
        rig.opener.accept = false;
        const Answer a = call(*rig.channel, QStringLiteral("openExternalUrl"),
                              QStringLiteral("https://www.themoviedb.org/movie/603"));
        QVERIFY(a.succeeded());
        QCOMPARE(a.value(), QVariant(false));
        // One recorded attempt shows that the false came from the opener and not from the host
        // check.
        QCOMPARE(rig.opener.opened.size(), 1);
    }

    void showNotificationNeedsTitleAndBodyTexts_data() {
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<bool>("valid");
        const QString t = QStringLiteral("Novo filme"), b = QStringLiteral("Chegou \"Matrix\"");
        QTest::newRow("title and body") << QVariant(note(t, b)) << true;
        // Empty texts are accepted here, unlike in setTitle and setAppName; only a missing key or
        // another type is refused.
        QTest::newRow("empty texts") << QVariant(note(QString(""), QString(""))) << true;
        QTest::newRow("no body") << QVariant(note(t, {})) << false;
        QTest::newRow("no title") << QVariant(note({}, b)) << false;
        QTest::newRow("body not text") << QVariant(note(t, qint64(1))) << false;
        QTest::newRow("text, not a map") << QVariant(t) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void showNotificationNeedsTitleAndBodyTexts() {
        QFETCH(QVariant, arg);
        QFETCH(bool, valid);
        Rig rig;
        const Answer a = call(*rig.channel, QStringLiteral("showNotification"), arg);
        if (valid) {
            QVERIFY(a.succeeded());
            QVERIFY(!a.value().isValid());
            const auto m = arg.toMap();
            QCOMPARE(rig.notifier.posts.size(), 1);
            QCOMPARE(rig.notifier.posts.front().first, m.value("title").toString());
            QCOMPARE(rig.notifier.posts.front().second, m.value("body").toString());
        } else {
            QVERIFY(a.failedWith(QStringLiteral("bad-notification")));
            QVERIFY(rig.notifier.posts.isEmpty());
        }
    }

    // The colour has to travel as a 64-bit number: 0xFF0000FF is 4278190335, which a signed 32-bit
    // integer would turn into -16776961.
    void systemAccentRepliesTheColourOrNothing() {
        Rig rig;
        rig.accent.value = Argb(0xFF0000FF);
        Answer a = call(*rig.channel, QStringLiteral("systemAccent"));
        QVERIFY(a.succeeded());
        QCOMPARE(a.value().typeId(), QMetaType::LongLong);
        QCOMPARE(a.value().toLongLong(), 4278190335LL);

        // No accent is still a success, told apart from a colour by the missing value.
        rig.accent.value.reset();
        a = call(*rig.channel, QStringLiteral("systemAccent"));
        QVERIFY(a.succeeded());
        QVERIFY(!a.value().isValid());
    }

    void anythingElseIsNotImplemented_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown method") << velora::canal::codificarChamada({QStringLiteral("vibrate"), {}});
        QTest::newRow("name in other case")
            << velora::canal::codificarChamada({QStringLiteral("SetTitle"), QStringLiteral("x")});
        QTest::newRow("empty name") << velora::canal::codificarChamada({QString(), {}});
        const QByteArray good = velora::canal::codificarChamada({QStringLiteral("setTitle"), QStringLiteral("Velora")});
        QTest::newRow("truncated call") << good.left(good.size() - 2);
        // The length is given because the added byte is zero: without it the text would end there
        // and nothing would be appended.
        QTest::newRow("trailing bytes") << good + QByteArray("\x00", 1);
        QTest::newRow("no bytes") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\xff\xff\xff\x7f", 5);
    }
    void anythingElseIsNotImplemented() {
        QFETCH(QByteArray, bytes);
        Rig rig;
        rig.window.setTitle(QStringLiteral("Antes"));
        QVERIFY(callRaw(*rig.channel, bytes).notImplemented());
        // The truncated and trailing-bytes rows are built from a real setTitle call, so an
        // unchanged title shows that nothing is carried out until the whole message has proved
        // well formed.
        QCOMPARE(rig.window.title(), QStringLiteral("Antes"));
    }

    void terminateRepliesBeforeTheQuitPathRuns() {
        // Through the messenger, as the app calls it: the reply must reach the
        // app before its quit handling is asked to run.
        Rig rig;
        Messenger messenger;
        rig.channel->install(messenger);
        messenger.send(QStringLiteral(VELORA_PLATFORM_CHANNEL),
                       velora::canal::codificarChamada({QStringLiteral("terminate"), {}}),
                       [&rig](const QByteArray& bytes) {
                           // Bytes that cannot be decoded and an error reply both become "bad
                           // reply", which fails the comparison below.
                           const auto r = velora::canal::descodificarResposta(bytes);
                           rig.events << ((r && r->ok()) ? QStringLiteral("reply") : QStringLiteral("bad reply"));
                       });
        // send() must return before either event: the reply and the quit both wait for the event
        // loop.
        QVERIFY(rig.events.isEmpty());
        // Runs the event loop until both have arrived. In the wrong order the list would never
        // match and the check would time out.
        QTRY_COMPARE(rig.events, QStringList({"reply", "quit"}));
    }
};

int runChannelTests(int argc, char** argv) {
    ChannelTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "channel_test.moc"
