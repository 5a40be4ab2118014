#pragma once
// The app's end of the runner's media service ("com.velora.mac/media"): what
// plays goes to the desktop's media controls, and their commands (the media
// keys among them) come back. Nothing here fails: with no runner, or a runner
// without the service, nothing is published and no command ever comes.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace velora {

class ControlosMedia {
public:
    ControlosMedia() = delete;

    struct Comando {
        QString nome;                 // "play", "pause", "playPause", "stop", "next", "previous", "seek", "volume"
        std::optional<qint64> valor;  // the position in ms ("seek"), 0 to 100 ("volume")
    };

    // What plays now (a map of the entries the runner reads), or nothing
    // when no player is open. Sent in the order of the calls.
    static void publicar(const QVariant& estado);
    // Starts asking the runner for commands, each handed to `tratar` on the
    // user-interface thread; once only per process, later calls just replace
    // the handler. Stops for good when the runner has no such service.
    static void escutar(std::function<void(const Comando&)> tratar);
};

}  // namespace velora
