// The Velora executable: opens the main window, answers the platform channel
// and hands the window to the app library, which draws everything in it.
#include "channel/host_abi.h"
#include "runner/app_library.h"
#include "runner/app_menu.h"
#include "runner/main_window.h"
#include "runner/messenger.h"
#include "runner/notifier.h"
#include "runner/platform_channel.h"
#include "runner/quit_controller.h"
#include "runner/quit_signals.h"
#include "runner/system_accent.h"
#include "runner/url_opener.h"
#include "runner/wake_lock.h"
#include "runner/wake_lock_channel.h"
#include "velora/build_settings.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <cstring>

using namespace velora::runner;

// The version this runner reports. Only the update tests build a runner that
// reports another one, to stand for a newer release of the same app.
#ifndef VELORA_VERSAO_RUNNER
#define VELORA_VERSAO_RUNNER velora::config::appVersion
#endif

int main(int argc, char** argv) {
    // The version alone, with no window or display: the updater compares what
    // a new copy of the app prints here with the version it was offered.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", VELORA_VERSAO_RUNNER);
            return 0;
        }
    }
    // libmpv renders through OpenGL; the choice must be made before the
    // application object exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velora"));

    MainWindow window;
    QuitController quit;
    QObject::connect(&window, &MainWindow::closeRequested, &quit, &QuitController::requestQuit);
    // Logout and Ctrl+C leave like a closed window; caught before the app
    // library starts, so a signal during its start-up waits for the event loop
    // and still goes through the app.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &quit, &QuitController::requestQuit);

    const QDBusConnection bus = QDBusConnection::sessionBus();
    DBusNotifier notifier(bus);
    PortalAccentSource accent(bus);
    DesktopUrlOpener opener;
    const auto mainMenu = defaultMainMenu(QStringLiteral("Velora"));

    PlatformChannel::Services services;
    services.opener = &opener;
    services.notifier = &notifier;
    services.accent = &accent;
    services.mainMenu = mainMenu.get();
    services.quit = [&quit] { quit.requestQuit(); };
    PlatformChannel platform(&window, std::move(services));
    Messenger messenger;
    platform.install(messenger);
    WakeLock wakeLock(bus);
    WakeLockChannel wakeLockChannel(&wakeLock);
    wakeLockChannel.install(messenger);
    // Let go while the bus connection is surely still up, whatever the players
    // were doing when the quit came.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &wakeLockChannel, &WakeLockChannel::releaseAll);

    const AppEntry entry = loadAppLibrary(appLibraryPath(QCoreApplication::applicationDirPath()));
    if (!entry.main) {
        std::fprintf(stderr, "Velora: %s\n", qPrintable(entry.error));
        return 1;
    }

    const VeloraHost host = messenger.host(static_cast<QQuickView*>(&window));
    const int refused = entry.main(&host, quit.hooks());
    if (refused != 0) return refused;  // the app said why on standard error
    // Quit while the app was starting: nothing left to show.
    if (quit.finished()) return 0;

    window.show();
    return app.exec();
}
