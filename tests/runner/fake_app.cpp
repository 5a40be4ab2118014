// A stand-in for the app library, loaded by the real Velora executable in the
// tests. It does what the environment variable VELORA_FAKE_APP_MODE says and
// writes what it sees, one line per event, to VELORA_FAKE_APP_LOG:
//   refuse      start-up refuses: message on standard error, returns 3
//   terminate   sets the title over the channel, then asks the runner to quit
//   close       closes the main window once it is shown
//   unhooked    like terminate, but without an exit hook
//   stay        stays open until the runner asks it to exit (a signal)
//   raise       like stay, and logs each change of the window's focus
//               ("active=1"/"active=0")
//   hold        like stay, but answers the exit request only once the file
//               VELORA_FAKE_APP_LOG + ".release" exists: an exit preparation
//               that takes as long as the test wants
#include "channel/codec.h"
#include "channel/host_abi.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QQuickView>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using velora::canal::Chamada;

VeloraHost g_host{};
QQuickView* g_window = nullptr;
QByteArray g_mode;

void log(const QString& line) {
    QFile f(QString::fromLocal8Bit(qgetenv("VELORA_FAKE_APP_LOG")));
    if (f.open(QIODevice::Append)) f.write(line.toUtf8() + '\n');
}

using Done = std::function<void(const std::optional<velora::canal::Resposta>&)>;

void onReply(void* ctx, const unsigned char* data, size_t len) {
    std::unique_ptr<Done> done(static_cast<Done*>(ctx));
    (*done)(velora::canal::descodificarResposta(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len))));
}

void send(const QString& method, const QVariant& arg, Done done) {
    const QByteArray call = velora::canal::codificarChamada(Chamada{method, arg});
    g_host.send(g_host.hostCtx, VELORA_PLATFORM_CHANNEL, reinterpret_cast<const unsigned char*>(call.constData()),
                size_t(call.size()), &onReply, new Done(std::move(done)));
}

void terminate() {
    send(QStringLiteral("terminate"), {}, [](const auto& r) {
        log(r && r->ok() ? QStringLiteral("terminate replied") : QStringLiteral("terminate failed"));
    });
}

QString releasePath() { return QString::fromLocal8Bit(qgetenv("VELORA_FAKE_APP_LOG")) + QStringLiteral(".release"); }

void requestExit(void*, void (*mayExit)(void*), void* ctx) {
    log(QStringLiteral("requestExit visible=%1").arg(g_window->isVisible() ? 1 : 0));
    if (g_mode != "hold") {
        QTimer::singleShot(0, [mayExit, ctx] { mayExit(ctx); });
        return;
    }
    auto* watcher = new QFileSystemWatcher({QFileInfo(releasePath()).absolutePath()}, g_window);
    auto check = [watcher, mayExit, ctx] {
        if (!QFile::exists(releasePath())) return;
        watcher->deleteLater();
        watcher->disconnect();
        log(QStringLiteral("released"));
        mayExit(ctx);
    };
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, check);
    check();
}

class ShowSpy : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !shown_) {
            shown_ = true;
            log(QStringLiteral("shown"));
            if (g_mode == "close") QTimer::singleShot(0, [] { g_window->close(); });
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool shown_ = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT int velora_app_main(const VeloraHost* host, VeloraAppHooks* hooks) {
    g_host = *host;
    g_window = static_cast<QQuickView*>(host->window);
    g_mode = qgetenv("VELORA_FAKE_APP_MODE");
    log(QStringLiteral("main abi=%1 window=%2 visible=%3")
            .arg(host->abiVersion)
            .arg(g_window ? 1 : 0)
            .arg(g_window && g_window->isVisible() ? 1 : 0));
    g_window->installEventFilter(new ShowSpy(g_window));

    if (g_mode == "raise")
        QObject::connect(g_window, &QWindow::activeChanged,
                         [] { log(QStringLiteral("active=%1").arg(g_window->isActive() ? 1 : 0)); });

    if (g_mode == "refuse") {
        std::fprintf(stderr, "fake app: build settings refused\n");
        return 3;
    }
    if (g_mode != "unhooked") {
        hooks->requestExit = &requestExit;
        hooks->appCtx = nullptr;
    }
    if (g_mode == "terminate" || g_mode == "unhooked") {
        send(QStringLiteral("setTitle"), QStringLiteral("Título falso"), [](const auto& r) {
            log(QStringLiteral("setTitle %1 title=%2")
                    .arg(r && r->ok() ? QStringLiteral("ok") : QStringLiteral("failed"), g_window->title()));
            terminate();
        });
    }
    return 0;
}
