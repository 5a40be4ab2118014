#pragma once
// The VPN tunnel: the packaged wireproxy, installed in the support folder,
// given this device's WireGuard configuration, run as a child process that
// serves an HTTP proxy on the loopback address, and kept alive by a watchdog.
//
// Class-level state only, one set per process, on the user-interface thread.
// Who decides when the tunnel runs is elsewhere (the failsafe, the settings
// row, logout); the player reads `wanted`/`connected` and awaits `waitReady`.
//
// Nothing here blocks the interface thread: the executable is read, hashed,
// unpacked and written on a worker; the process is started and stopped through
// QProcess's signals; the port is probed with an asynchronous connect.
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace velora {

class MacVpn {
public:
    MacVpn() = delete;

    // None when the tunnel is confirmed, else the text to show the viewer.
    using Resultado = std::optional<QString>;

    // Asks for the tunnel and connects it.
    [[nodiscard]] static QCoro::Task<Resultado> up(QString serial, QString voucher);
    // No longer asked for; the process is stopped (never fails).
    static QCoro::Task<> down();
    // Returns once the tunnel is confirmed, at the latest after the wait's limit.
    static QCoro::Task<> waitReady();
    // The first call creates the periodic watchdog with these callbacks; later
    // calls change nothing.
    static void startWatchdog(std::function<QCoro::Task<QString>()> serial, std::function<QString()> voucher,
                              std::function<void(bool)> reconectou);

    [[nodiscard]] static bool wanted();
    // The proxy port answered after the latest start or watchdog pass, and our process runs.
    [[nodiscard]] static bool connected();
    // The local proxy the media engine is pointed at.
    [[nodiscard]] static QString proxy();
    [[nodiscard]] static quint16 porta();

    [[nodiscard]] static QString exe();
    [[nodiscard]] static QString conf();

    // At quit: the tunnel is stopped (terminate, then kill after the grace);
    // the failsafe brings it back at the next start. `wanted` is left alone.
    static QCoro::Task<> aoSair();

    // ---- the steps, public for the tests that drive them one by one ----
    [[nodiscard]] static QCoro::Task<Resultado> connect(QString serial, QString voucher);
    [[nodiscard]] static QCoro::Task<std::optional<QString>> alloc(QString serial, QString voucher);
    // The allocation answer's "peer_conf" text, none unless the body is an
    // object whose text holds an "[Interface]" section (alocacao_vpn.cpp).
    [[nodiscard]] static std::optional<QString> lerAlocacao(const QByteArray& corpo);
    [[nodiscard]] static QCoro::Task<bool> portOpen();
    static QCoro::Task<> stopProc();
    // "vpn.conf" as written: the received text, two line feeds, the proxy section.
    [[nodiscard]] static QByteArray textoConf(const QString& peerConf, quint16 porta);

    // Fixed values; tests shrink the times and move the port.
    struct Tempos {
        std::chrono::milliseconds alocacao{15000};
        std::chrono::milliseconds pausaSonda{400};
        int sondas = 16;
        std::chrono::milliseconds prazoSonda{500};
        std::chrono::milliseconds graca{2000};
        std::chrono::milliseconds esperaLimite{3000};
        std::chrono::milliseconds esperaPasso{250};
        std::chrono::milliseconds vigia{15000};
    };
    static constexpr quint16 kPorta = 25344;

#ifdef VELORA_TEST_SEAMS
    struct Teste {
        static void definirTempos(const Tempos& t);
        static void definirPorta(quint16 porta);
        // Another packaged copy, or another expected digest (empty: the build's).
        static void definirPacote(const QString& caminho);
        static void definirDigest(const QByteArray& hex);
        // The process this app holds now (0: none).
        [[nodiscard]] static qint64 pid();
        [[nodiscard]] static bool haVigia();
        // Runs one watchdog pass now, as a tick would.
        static QCoro::Task<> passagem();
    };
#endif
};

}  // namespace velora
