// The Velora executable: opens the main window, answers the platform channel
// and hands the window to the app library, which draws everything in it.
#include "app/base/fases_arranque.h"
#include "channel/host_abi.h"
#include "runner/app_library.h"
#include "runner/app_menu.h"
#include "runner/command_line.h"
#include "runner/main_window.h"
#include "runner/media_channel.h"
#include "runner/messenger.h"
#include "runner/mpris.h"
#include "runner/notifier.h"
#include "runner/platform_channel.h"
#include "runner/quit_controller.h"
#include "runner/quit_signals.h"
#include "runner/renderer_choice.h"
#include "runner/single_instance.h"
#include "runner/system_accent.h"
#include "runner/url_opener.h"
#include "runner/wake_lock.h"
#include "runner/wake_lock_channel.h"
#include "velora/build_settings.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>

using namespace velora::runner;

// The version this runner reports. Only the update tests build a runner that
// reports another one, to stand for a newer release of the same app.
#ifndef VELORA_VERSAO_RUNNER
#define VELORA_VERSAO_RUNNER velora::config::appVersion
#endif

int main(int argc, char** argv) {
    velora::fases_arranque::marcar("runner");
    // --version and --help need no window and no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine line = parseCommandLine(arguments, QString::fromUtf8(VELORA_VERSAO_RUNNER));
        line.action != CommandLine::Action::Run) {
        std::fputs(line.text.toUtf8().constData(), stdout);
        return 0;
    }

    // One app at a time: a second start brings the running one to the front
    // and leaves, before it opens anything of its own.
    SingleInstance instance(SingleInstance::defaultRuntimeDir(), SingleInstance::defaultKey());
    const auto waiting = [] { std::fputs("Velora: à espera que a aplicação aberta termine.\n", stderr); };
    switch (instance.claim(std::chrono::seconds(10), waiting)) {
    case SingleInstance::Outcome::First: break;
    case SingleInstance::Outcome::Handed: return 0;
    case SingleInstance::Outcome::TimedOut:
        std::fputs("Velora: a aplicação já aberta não respondeu nem terminou.\n", stderr);
        return 1;
    }

    // OpenGL, or the software renderer where there is no GPU; the choice must
    // be made before the application object exists.
    chooseRenderer();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velora"));
    QGuiApplication::setApplicationVersion(QString::fromUtf8(velora::config::appVersion));
    // The launcher entry's name: the desktop groups the window under it and
    // shows its name and icon (the Wayland app id; on X11 the window's class
    // is the application name, which the entry's StartupWMClass names).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELORA_APP_ID));
    velora::fases_arranque::marcar("aplicacao-qt");

    MainWindow window;
    QuitController quit;
    // Listening before the app library starts, so a start made meanwhile is
    // answered (the window shows itself once the app is up).
    instance.listen([&quit] { return quit.quitting(); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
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
    // The media keys and the desktop's media controls, for whatever player
    // the app has open; without a session bus the app plays without them.
    MediaChannel media;
    media.install(messenger);
    MprisService mpris(&media, {[&window] { window.bringToFront(); }, [&quit] { quit.requestQuit(); }});
    mpris.registerOn(bus);
    // Let go while the bus connection is surely still up, whatever the players
    // were doing when the quit came.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &wakeLockChannel, &WakeLockChannel::releaseAll);

    velora::fases_arranque::marcar("servicos-runner");
    const AppEntry entry = loadAppLibrary(appLibraryPath(QCoreApplication::applicationDirPath()));
    if (!entry.main) {
        std::fprintf(stderr, "Velora: %s\n", qPrintable(entry.error));
        return 1;
    }

    velora::fases_arranque::marcar("biblioteca-carregada");
    const VeloraHost host = messenger.host(static_cast<QQuickView*>(&window));
    const int refused = entry.main(&host, quit.hooks());
    if (refused != 0) return refused;  // the app said why on standard error
    // Quit while the app was starting: nothing left to show.
    if (quit.finished()) return 0;

    window.show();
    velora::fases_arranque::marcar("janela-mostrada");
    return app.exec();
}
