// The runner's own shell: the main window, the quit path, the messenger the
// app sends through, and the application-menu model.
#include "runner/app_menu.h"
#include "runner/main_window.h"
#include "runner/messenger.h"
#include "runner/quit_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <optional>

using namespace velora::runner;

namespace {

// The app's side of the exit handshake: records the request and keeps the
// permission to answer it later.
struct FakeApp {
    int requests = 0;
    // Stays null until requestExit has run, so answer() may only be called after a quit request
    // has reached this app.
    void (*mayExit)(void*) = nullptr;
    void* mayExitCtx = nullptr;

    // The hook is a plain function pointer with no object of its own, so the app comes back
    // through appCtx. The callback and its ctx are stored as a pair because the one is useless
    // without the other.
    static void requestExit(void* appCtx, void (*mayExit)(void*), void* ctx) {
        auto* app = static_cast<FakeApp*>(appCtx);
        ++app->requests;
        app->mayExit = mayExit;
        app->mayExitCtx = ctx;
    }
    // Leaves the stored pointers in place, which lets a test answer the same request twice.
    void answer() const { mayExit(mayExitCtx); }
};

// Stands in for the real process exit by listing each exit code. The function from fn() captures
// this, so the Exits object must be declared before the QuitController that holds it and outlive
// it.
struct Exits {
    QList<int> codes;
    QuitController::ExitFn fn() {
        return [this](int code) { codes << code; };
    }
};

// What the app receives for one call made through VeloraHost::send.
struct Received {
    int replies = 0;
    QByteArray bytes;
    static void onReply(void* ctx, const unsigned char* data, size_t len) {
        auto* r = static_cast<Received*>(ctx);
        ++r->replies;
        // Copies the bytes, because data is only borrowed for the length of the callback.
        r->bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(len));
    }
};

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void windowOpensCentredAtItsSizeWithAMinimum() {
        MainWindow window;
        window.show();
        // The window system may still place or size the window while showing it, so geometry is
        // read only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.title(), QStringLiteral("Velora"));
        QCOMPARE(window.resizeMode(), QQuickView::SizeRootObjectToView);
        QCOMPARE(window.size(), QSize(1280, 800));
        QCOMPARE(window.minimumSize(), QSize(980, 620));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // QRect::center() rounds to whole pixels, so one pixel of drift is allowed over both axes
        // together: an offset of (1,0) passes, (1,1) adds up to 2 and fails.
        QVERIFY2((window.geometry().center() - centre).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("window centre %1,%2 vs screen %3,%4")
                                .arg(window.geometry().center().x())
                                .arg(window.geometry().center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }

    void closingTheWindowAsksTheAppBeforeExiting() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Exits exits;
        QuitController quit(exits.fn());
        FakeApp app;
        *quit.hooks() = {&FakeApp::requestExit, &app};
        // Both objects live in this thread, so the signal calls requestQuit directly inside
        // close(). That is why the checks below need no event loop.
        connect(&window, &MainWindow::closeRequested, &quit, &QuitController::requestQuit);

        window.close();
        QVERIFY(window.isVisible());  // the close itself is held back
        QCOMPARE(app.requests, 1);
        QVERIFY(exits.codes.isEmpty());
        window.close();  // again while the app prepares: no second request
        QCOMPARE(app.requests, 1);

        app.answer();
        QCOMPARE(exits.codes, QList<int>{0});
        app.answer();  // a second answer does not exit twice
        QCOMPARE(exits.codes, QList<int>{0});
    }

    // With the hooks left unset there is nobody to ask, so requestQuit calls the exit function
    // with code 0 before it returns. Once finished, a further request adds no second code.
    void withoutAnExitHookQuittingIsImmediate() {
        Exits exits;
        QuitController quit(exits.fn());
        quit.requestQuit();
        QCOMPARE(exits.codes, QList<int>{0});
        QVERIFY(quit.finished());
        quit.requestQuit();
        QCOMPARE(exits.codes, QList<int>{0});
    }

    void messengerAnswersEveryCallOnceAndLater_data() {
        // How the handler behaves, and what the app must receive.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("handlerAnswers");  // -1: no handler on that channel
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("answered") << "platform" << 1 << QByteArray("ok");
        QTest::newRow("answered twice") << "platform" << 2 << QByteArray("ok");
        // The handler returns without using its reply handle; dropping the last handle is what
        // produces the empty reply.
        QTest::newRow("never answered") << "platform" << 0 << QByteArray();
        QTest::newRow("unknown channel") << "elsewhere" << -1 << QByteArray();
    }
    void messengerAnswersEveryCallOnceAndLater() {
        QFETCH(QString, channel);
        QFETCH(int, handlerAnswers);
        QFETCH(QByteArray, expected);
        Messenger messenger;
        QByteArray seen;
        messenger.setHandler(QStringLiteral("platform"), [&](const QByteArray& call, ReplyHandle reply) {
            seen = call;
            for (int i = 0; i < handlerAnswers; ++i) reply.send("ok");
        });
        // Only the address matters: the host must pass the window pointer through unchanged, so
        // any object will do.
        int window = 0;
        const VeloraHost host = messenger.host(&window);
        QCOMPARE(host.abiVersion, VELORA_HOST_ABI_VERSION);
        QCOMPARE(host.window, static_cast<void*>(&window));

        Received r;
        // The explicit length keeps the zero byte in the call. Without it the array would end at
        // the first zero and hold 2 bytes instead of 4.
        const QByteArray call("\x01\x02\x00\x03", 4);
        host.send(host.hostCtx, channel.toUtf8().constData(), reinterpret_cast<const unsigned char*>(call.constData()),
                  size_t(call.size()), &Received::onReply, &r);
        QCOMPARE(r.replies, 0);  // never from inside send
        QTRY_COMPARE(r.replies, 1);
        // One more pass of the event loop, so that a duplicate reply still queued would raise the
        // count to 2.
        QCoreApplication::processEvents();
        QCOMPARE(r.replies, 1);
        QCOMPARE(r.bytes, expected);
        // In the unknown-channel row the handler never runs and seen stays empty, so there is
        // nothing to compare.
        if (handlerAnswers >= 0) QCOMPARE(seen, call);
    }

    // A call held open by its channel (as the media channel holds the app's
    // "nextCommand") is answered when the channel lets go of it; at exit no
    // event loop runs after that, and the messenger going delivers it.
    void aHeldCallIsAnsweredWhenTheMessengerGoes() {
        // Lives outside the inner block because the messenger writes the reply into it while being
        // destroyed.
        Received r;
        {
            // Declared before the messenger, whose handler refers to it, so it is destroyed after
            // that handler.
            std::optional<ReplyHandle> held;
            Messenger messenger;
            messenger.setHandler(QStringLiteral("media"), [&](const QByteArray&, ReplyHandle reply) { held = reply; });
            const VeloraHost host = messenger.host(nullptr);
            const QByteArray call("\x01", 1);
            host.send(host.hostCtx, "media", reinterpret_cast<const unsigned char*>(call.constData()),
                      size_t(call.size()), &Received::onReply, &r);
            // The handler has already run inside send; only the reply is deferred.
            QVERIFY(held);
            // Dropping the only handle settles the call with an empty reply, but that reply waits
            // for an event loop, so the count is still 0 here and becomes 1 when the block ends.
            held.reset();  // the channel goes first, as at exit
            QCOMPARE(r.replies, 0);
        }
        QCOMPARE(r.replies, 1);
        QCOMPARE(r.bytes, QByteArray());
    }

    void appMenuRenameFollowsTheOldName_data() {
        QTest::addColumn<QString>("menuTitle");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("renamed");
        QTest::newRow("every occurrence") << "Velora" << QStringList{"Velora e mais Velora", "Sair"} << "Lusa"
                                          << QStringList{"Lusa e mais Lusa", "Sair"};
        // The replacement must not search its own output: "Velora" becomes "Velora Plus" once, not
        // "Velora Plus Plus".
        QTest::newRow("new name holds the old")
            << "Velora" << QStringList{"Sair de Velora"} << "Velora Plus" << QStringList{"Sair de Velora Plus"};
        QTest::newRow("case differs") << "Velora" << QStringList{"Sobre a VELORA"} << "Lusa"
                                      << QStringList{"Sobre a VELORA"};
        // An empty old name is not looked for inside the items.
        QTest::newRow("no old name") << "" << QStringList{"Sair"} << "Lusa" << QStringList{"Sair"};
    }
    void appMenuRenameFollowsTheOldName() {
        QFETCH(QString, menuTitle);
        QFETCH(QStringList, items);
        QFETCH(QString, newName);
        QFETCH(QStringList, renamed);
        Menu main;
        auto app = std::make_unique<Menu>();
        // The name is held twice, on the submenu and on the item that opens it, and a rename has
        // to change both.
        app->title = menuTitle;
        for (const auto& t : items) app->items.push_back({t, nullptr});
        main.items.push_back({menuTitle, std::move(app)});

        renomearMenuDaApp(&main, newName);
        QCOMPARE(main.items.front().title, newName);
        QCOMPARE(main.items.front().submenu->title, newName);
        QStringList got;
        for (const auto& item : main.items.front().submenu->items) got << item.title;
        QCOMPARE(got, renamed);
    }

    // Covers three ways to have no app menu: a null menu, a menu with no items, and a first item
    // without a submenu. The last stays as it is even though its title could match.
    void appMenuRenameWithoutAnAppMenuChangesNothing() {
        renomearMenuDaApp(nullptr, QStringLiteral("Lusa"));
        Menu empty;
        renomearMenuDaApp(&empty, QStringLiteral("Lusa"));
        QVERIFY(empty.items.empty());
        Menu plain;
        plain.items.push_back({QStringLiteral("Velora"), nullptr});
        renomearMenuDaApp(&plain, QStringLiteral("Lusa"));
        QCOMPARE(plain.items.front().title, QStringLiteral("Velora"));
    }
};

// Returns the number of failed tests, 0 when all pass. The windows need a QGuiApplication, so the
// caller creates it first.
int runShellTests(int argc, char** argv) {
    ShellTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "shell_test.moc"
