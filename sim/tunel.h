#pragma once
// The VPN allocation service and the far end of its tunnel.
//
// "/api/v1/vpn/alloc?device_id=<sn>&voucher=<v>" (GET, no gateway key or
// signature: it is another service on a base URL of its own) answers by voucher:
//
//   "tunel" or ""    {"peer_conf": "<a WireGuard configuration>"} that works:
//                    a key pair and address per device (the same device gets
//                    the same configuration again), the exit's key, its UDP
//                    port on 127.0.0.1 and, as DNS, the exit's own address
//   "recusado"       403 {"error": "voucher recusado"} (also any other voucher)
//   "sem-interface"  200, a "peer_conf" without "[Interface]"
//   "lista"          200 with a JSON array
//   "nulo"           200 {"peer_conf": null}
//   "nao-json"       200 with a text that is not JSON
//   "lento"          the working configuration, after 20 s (atrasoLento)
//   no device_id     400
//
// The exit (velora-sim-tunel, built from wireproxy/ next to velora-sim) is a
// child process started with the first working allocation: a WireGuard peer
// on a loopback UDP port that carries every connection arriving through the
// tunnel to the same 127.0.0.0/8 address and port on this machine, from the
// source address kOrigem, and answers DNS for "localhost". So whatever the
// simulator receives from kOrigem came through the tunnel: Pedido::peloTunel.
// The exit ends with the simulator (its standard input closes).
//
// An account's VPN settings in the hello ("vpn": active, voucher, mode) are
// Servico::definirVpn; written as text, for `velora-sim --vpn USER=SETTING`
// and "POST /sim/vpn?user=USER&setting=SETTING" (gateway key; a later hello
// of the running app sees the change):
//   inativa         "active": false
//   MODE[:VOUCHER]  "active": true with that mode (any text: "auto", "always",
//                   "ALWAYS" ...) and voucher (empty when left out)

#include "pedido.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace velora::sim {

class Rotas;
class Servico;

struct DefinicaoVpn {
    bool ativa = false;
    QString modo;
    QString voucher;

    // The settings written as text (above); none when malformed.
    [[nodiscard]] static std::optional<DefinicaoVpn> ler(const QString& texto);
    void aplicar(Servico& servico, const QString& utilizador) const;
};

class SaidaTunel {
public:
    // Where the exit's connections come from, as the simulator's servers see them.
    inline static const QString kOrigem = QStringLiteral("127.0.0.2");
    // Vouchers with an answer of their own.
    inline static const QString kVoucherValido = QStringLiteral("tunel");
    inline static const QString kVoucherRecusado = QStringLiteral("recusado");
    inline static const QString kVoucherSemInterface = QStringLiteral("sem-interface");
    inline static const QString kVoucherLista = QStringLiteral("lista");
    inline static const QString kVoucherNulo = QStringLiteral("nulo");
    inline static const QString kVoucherNaoJson = QStringLiteral("nao-json");
    inline static const QString kVoucherLento = QStringLiteral("lento");

    // executavel: the exit program; empty: executavelPadrao().
    explicit SaidaTunel(QString executavel = {});
    ~SaidaTunel();
    SaidaTunel(const SaidaTunel&) = delete;
    SaidaTunel& operator=(const SaidaTunel&) = delete;

    // velora-sim-tunel next to the running program, else where the build put it.
    [[nodiscard]] static QString executavelPadrao();

    // The configuration of a device (starting the exit when it is not
    // running); none with the reason in *erro when the exit cannot run.
    [[nodiscard]] std::optional<QString> configuracao(const QString& dispositivo, QString* erro);
    // The allocation endpoint's answer.
    [[nodiscard]] Resposta alocar(const Pedido& p);
    // How long "lento" waits (20 s; tests shorten it).
    void definirAtrasoLento(int ms) { atrasoLentoMs_ = ms; }

    // Ends the exit (it starts again with the next working allocation).
    void parar();

    // The allocation endpoint and "/sim/vpn".
    static void registar(Rotas& rotas, SaidaTunel& saida, Servico& servico);

private:
    struct Dispositivo {
        QString privada, publica, partilhada;  // base64
        QString endereco;                      // "10.77.x.y/32"
    };

    bool arrancar(QString* erro);                           // needs the lock
    bool acrescentar(const Dispositivo& d, QString* erro);  // needs the lock
    std::optional<QByteArray> linha(QString* erro);         // needs the lock
    void pararSemLock();

    std::mutex m_;
    QString executavel_;
    pid_t pid_ = -1;
    int entrada_ = -1;  // its standard input
    int saida_ = -1;    // its standard output
    QByteArray lido_;   // read but not yet a whole line
    quint16 porta_ = 0;
    QString chavePublica_;
    QHash<QString, Dispositivo> dispositivos_;
    std::atomic<int> atrasoLentoMs_{20000};
};

}  // namespace velora::sim
