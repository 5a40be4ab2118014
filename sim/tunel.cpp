/*
 * Answers VPN allocation requests and runs the child process at the far end of the tunnel. alocar
 * picks the answer by voucher; for a working one, configuracao starts the child if needed, makes
 * keys and an address for a new device, announces them and fills in the configuration text. Both
 * sides talk in lines over two pipes: arrancar expects a ready line first, then each command from
 * acrescentar gets one answer, read by linha. One mutex guards pipes, process and devices; the
 * devices outlive the child, so that a new one can be told of them again.
 */
#include "tunel.h"

#include "rotas.h"
#include "servico.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velora::sim {

namespace {

// The exit answers its first line and each command at once; this bounds a stuck one.
constexpr int kPrazoRespostaMs = 5000;
// How long pararSemLock waits for the exit to close its output before killing it.
constexpr int kPrazoFimMs = 2000;
// Addresses 10.77.0.2 to 10.77.255.254; 10.77.0.1 is the exit.
constexpr int kDispositivosMax = 65533;

QByteArray compacto(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A Curve25519 key pair (private, public) in base64, as configurations carry them.
std::optional<std::pair<QString, QString>> parDeChaves() {
    // The two sizes go in as buffer lengths and come back as the bytes written, hence the check
    // for 32 after the calls. The key object is freed before the result is looked at, so that a
    // failure does not leak it.
    EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    if (!k) return std::nullopt;
    unsigned char privada[32], publica[32];
    size_t np = sizeof privada, nq = sizeof publica;
    const bool ok = EVP_PKEY_get_raw_private_key(k, privada, &np) == 1 &&
                    EVP_PKEY_get_raw_public_key(k, publica, &nq) == 1 && np == 32 && nq == 32;
    EVP_PKEY_free(k);
    if (!ok) return std::nullopt;
    return std::pair{QString::fromLatin1(QByteArray(reinterpret_cast<char*>(privada), 32).toBase64()),
                     QString::fromLatin1(QByteArray(reinterpret_cast<char*>(publica), 32).toBase64())};
}

// 32 random bytes in base64, used as a device's preshared key; none when the random generator
// fails, since the buffer must not be used then.
std::optional<QString> chaveAleatoria() {
    unsigned char b[32];
    if (RAND_bytes(b, sizeof b) != 1) return std::nullopt;
    return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(b), 32).toBase64());
}

// Taken from the steady clock, so a change of the system's time neither stretches nor cuts a
// deadline. Only differences between two calls mean anything.
qint64 agoraMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SaidaTunel::SaidaTunel(QString executavel)
    : executavel_(executavel.isEmpty() ? executavelPadrao() : std::move(executavel)) {}

SaidaTunel::~SaidaTunel() { parar(); }

QString SaidaTunel::executavelPadrao() {
    // The link is resolved to the real file, so a program started through a symbolic link still
    // looks beside its own binary. The fallback path is not checked here; if nothing is there,
    // arrancar reports it when the start fails.
    const QString aqui = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString vizinho = QFileInfo(aqui).dir().filePath(QStringLiteral("velora-sim-tunel"));
    if (QFileInfo(vizinho).isExecutable()) return vizinho;
    return QStringLiteral(VELORA_SIM_TUNEL);
}

std::optional<DefinicaoVpn> DefinicaoVpn::ler(const QString& texto) {
    // Only this exact word switches the VPN off. Other text is split at its first colon:
    // "always:tunel" gives mode "always" and voucher "tunel", "auto:a:b" gives voucher "a:b".
    // Without a colon indexOf gives -1 and left(-1) is the whole text, so "auto" is all mode. ":x"
    // has an empty mode and is malformed.
    if (texto == QLatin1String("inativa")) return DefinicaoVpn{};
    const qsizetype doisPontos = texto.indexOf(u':');
    DefinicaoVpn d{true, texto.left(doisPontos), doisPontos < 0 ? QString() : texto.mid(doisPontos + 1)};
    if (d.modo.isEmpty()) return std::nullopt;
    return d;
}

void DefinicaoVpn::aplicar(Servico& servico, const QString& utilizador) const {
    // An inactive setting read by ler has no mode of its own, so the service is given "auto" in
    // its place.
    servico.definirVpn(utilizador, ativa, voucher, ativa ? modo : QStringLiteral("auto"));
}

void SaidaTunel::registar(Rotas& rotas, SaidaTunel& saida, Servico& servico) {
    // The handlers keep plain pointers to the exit and the service, so both must outlive the
    // routes.
    rotas.acrescentar(
        QStringLiteral("/api/v1/vpn/alloc"),
        {{"GET"}, ConjuntoCabecalhos::Nenhum, [s = &saida](const Pedido& p, auto*) { return s->alocar(p); }});
    // Not part of the service: switches an account's VPN settings while the demo runs.
    rotas.acrescentar(
        QStringLiteral("/sim/vpn"),
        {{"POST"}, ConjuntoCabecalhos::Chave, [sv = &servico](const Pedido& p, auto*) {
             const QString utilizador = p.parametro(QStringLiteral("user"));
             const auto d = DefinicaoVpn::ler(p.parametro(QStringLiteral("setting")));
             // The account is looked at before the setting: an unknown user with a malformed
             // setting gets 404, not 400. Nothing is changed unless both are good.
             if (!sv->temConta(utilizador)) return Resposta::erro(404, QStringLiteral("unknown account"));
             if (!d) return Resposta::erro(400, QStringLiteral("setting: inativa or MODE[:VOUCHER]"));
             d->aplicar(*sv, utilizador);
             return Resposta::json(
                 200,
                 compacto({{"user", utilizador}, {"active", d->ativa}, {"mode", d->modo}, {"voucher", d->voucher}}));
         }});
}

Resposta SaidaTunel::alocar(const Pedido& p) {
    const QString sn = p.parametro(QStringLiteral("device_id"));
    if (sn.isEmpty()) return Resposta::erro(400, QStringLiteral("falta device_id"));
    const QString voucher = p.parametro(QStringLiteral("voucher"));
    // The vouchers with a scripted answer return before configuracao is reached, so they neither
    // start the exit nor use up an address. The key here is 43 letters and "=", the length of 32
    // bytes in base64, so the missing "[Interface]" is what sets this text apart.
    if (voucher == kVoucherSemInterface)
        return Resposta::json(200,
                              compacto({{"peer_conf", QStringLiteral("[Peer]\nPublicKey = %1\nEndpoint = 127.0.0.1:9\n"
                                                                     "AllowedIPs = 0.0.0.0/0\n")
                                                          .arg(QString(44 - 1, u'A') + u'=')}}));
    if (voucher == kVoucherLista)
        return Resposta::json(200, QByteArrayLiteral(R"([{"peer_conf":"[Interface]\nPrivateKey = x\n"}])"));
    if (voucher == kVoucherNulo) return Resposta::json(200, QByteArrayLiteral(R"({"peer_conf":null})"));
    if (voucher == kVoucherNaoJson) {
        Resposta r = Resposta::json(200, QByteArrayLiteral("[Interface] serviço em manutenção"));
        r.tipo = "text/plain; charset=utf-8";
        return r;
    }
    // kVoucherRecusado needs no branch of its own: it is refused here with the unknown ones.
    // Empty, "tunel" and "lento" go on to a real configuration.
    if (!voucher.isEmpty() && voucher != kVoucherValido && voucher != kVoucherLento)
        return Resposta::erro(403, QStringLiteral("voucher recusado"));
    QString erro;
    const auto conf = configuracao(sn, &erro);
    if (!conf) return Resposta::erro(503, erro);
    Resposta r = Resposta::json(200, compacto({{"peer_conf", *conf}}));
    // The delay is only noted on the answer. The configuration is already made and the lock
    // released, so other devices need not wait for it.
    if (voucher == kVoucherLento) r.atrasoMs = atrasoLentoMs_;
    return r;
}

std::optional<QString> SaidaTunel::configuracao(const QString& dispositivo, QString* erro) {
    // Held for the whole call, waits for the exit included, so commands and answers of two
    // requests cannot mix on the pipes.
    std::lock_guard l(m_);
    // With WNOHANG, waitpid gives 0 while the child runs. Anything else means it is gone and
    // already collected, so pid_ is cleared before the clean-up, which would otherwise wait for or
    // kill a process number no longer ours.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) {
        // Ended on its own: a new one gets every known client again.
        pid_ = -1;
        pararSemLock();
    }
    if (pid_ <= 0 && !arrancar(erro)) return std::nullopt;
    auto it = dispositivos_.constFind(dispositivo);
    if (it == dispositivos_.cend()) {
        if (dispositivos_.size() >= kDispositivosMax) {
            *erro = QStringLiteral("sem endereços livres");
            return std::nullopt;
        }
        const auto chaves = parDeChaves();
        const auto partilhada = chaveAleatoria();
        if (!chaves || !partilhada) {
            *erro = QStringLiteral("não foi possível gerar chaves");
            return std::nullopt;
        }
        const int n = int(dispositivos_.size()) + 2;
        const Dispositivo d{chaves->first, chaves->second, *partilhada,
                            QStringLiteral("10.77.%1.%2/32").arg(n >> 8).arg(n & 0xff)};
        // The device is stored only once the exit has accepted it. After a refusal its number is
        // still free and the next request makes new keys.
        if (!acrescentar(d, erro)) return std::nullopt;
        it = dispositivos_.insert(dispositivo, d);
    }
    return QStringLiteral(
               "[Interface]\n"
               "PrivateKey = %1\n"
               "Address = %2\n"
               "DNS = 10.77.0.1\n"
               "MTU = 1420\n"
               "\n"
               "[Peer]\n"
               "PublicKey = %3\n"
               "PresharedKey = %4\n"
               "Endpoint = 127.0.0.1:%5\n"
               "AllowedIPs = 0.0.0.0/0, ::/0\n"
               "PersistentKeepalive = 25\n")
        .arg(it->privada, it->endereco, chavePublica_, it->partilhada)
        .arg(porta_);
}

bool SaidaTunel::arrancar(QString* erro) {
    // Writing to an exit that has just ended must give an error, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    // Our ends are close-on-exec, so no other child of this process keeps the
    // exit's input open after we are gone; the child gets exactly 0, 1 and 2.
    int paraFilho[2], doFilho[2];
    // Each pipe's index 0 is the reading end and 1 the writing end: the child reads commands from
    // paraFilho and writes answers to doFilho.
    if (pipe2(paraFilho, O_CLOEXEC) != 0) {
        *erro = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (pipe2(doFilho, O_CLOEXEC) != 0) {
        *erro = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(paraFilho[0]);
        ::close(paraFilho[1]);
        return false;
    }
    posix_spawn_file_actions_t accoes;
    posix_spawn_file_actions_init(&accoes);
    posix_spawn_file_actions_adddup2(&accoes, paraFilho[0], 0);
    posix_spawn_file_actions_adddup2(&accoes, doFilho[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&accoes, 3);
    // These byte arrays own the text argv points into, so they must live until posix_spawn
    // returns.
    const QByteArray exe = executavel_.toLocal8Bit();
    const QByteArray origem = kOrigem.toLatin1();
    char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>("-origem"),
                    const_cast<char*>(origem.constData()), nullptr};
    pid_t pid = -1;
    const int r = posix_spawn(&pid, exe.constData(), &accoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&accoes);
    ::close(paraFilho[0]);
    ::close(doFilho[1]);
    // Stored before the result is checked, so that on failure pararSemLock closes our two ends.
    // pid_ is still unset then and it waits for no process.
    entrada_ = paraFilho[1];
    saida_ = doFilho[0];
    if (r != 0) {
        *erro = QStringLiteral("não foi possível correr %1: %2").arg(executavel_, QString::fromLocal8Bit(strerror(r)));
        pararSemLock();
        return false;
    }
    pid_ = pid;
    lido_.clear();
    const auto pronto = linha(erro);
    const QList<QByteArray> campos = pronto ? pronto->split(' ') : QList<QByteArray>();
    // The ready line has three fields, "pronto", port and public key: "pronto 51820 KEY" gives
    // port 51820. A wrong count, a port that is not a number or port 0 ends the start.
    bool ok = campos.size() == 3 && campos[0] == "pronto";
    porta_ = ok ? quint16(campos[1].toUInt(&ok)) : 0;
    if (!ok || porta_ == 0) {
        if (pronto) *erro = QStringLiteral("%1 respondeu %2").arg(executavel_, QString::fromUtf8(*pronto));
        pararSemLock();
        return false;
    }
    chavePublica_ = QString::fromLatin1(campos[2]);
    // After a restart the new process knows no device. Each is announced with its stored keys and
    // address, so configurations keep those; one refusal undoes the whole start.
    for (const Dispositivo& d : std::as_const(dispositivos_))
        if (!acrescentar(d, erro)) {
            pararSemLock();
            return false;
        }
    return true;
}

bool SaidaTunel::acrescentar(const Dispositivo& d, QString* erro) {
    const QByteArray comando = QStringLiteral("par %1 %2 %3\n").arg(d.publica, d.partilhada, d.endereco).toLatin1();
    // A command is little more than 100 bytes, which a pipe takes whole or not at all, so a
    // shorter count is treated as a failure and not continued.
    if (::write(entrada_, comando.constData(), size_t(comando.size())) != comando.size()) {
        *erro = QStringLiteral("a saída do túnel não aceitou o cliente");
        return false;
    }
    const auto resposta = linha(erro);
    if (!resposta) return false;
    if (*resposta != "ok") {
        *erro = QStringLiteral("a saída do túnel recusou o cliente: %1").arg(QString::fromUtf8(*resposta));
        return false;
    }
    return true;
}

std::optional<QByteArray> SaidaTunel::linha(QString* erro) {
    // One deadline for the whole line, not for each read, so an exit sending single bytes cannot
    // prolong it. Bytes after the newline stay in lido_ for the next call, which looks there
    // before it polls.
    const qint64 fim = agoraMs() + kPrazoRespostaMs;
    for (;;) {
        if (const qsizetype nl = lido_.indexOf('\n'); nl >= 0) {
            const QByteArray l = lido_.left(nl);
            lido_.remove(0, nl + 1);
            return l;
        }
        pollfd p{saida_, POLLIN, 0};
        const qint64 falta = fim - agoraMs();
        if (falta <= 0 || ::poll(&p, 1, int(falta)) <= 0) {
            *erro = QStringLiteral("a saída do túnel não respondeu");
            return std::nullopt;
        }
        char buf[512];
        const ssize_t n = ::read(saida_, buf, sizeof buf);
        // At the end of the output poll reports readiness and read gives 0, which tells an ended
        // exit from a silent one.
        if (n <= 0) {
            *erro = QStringLiteral("a saída do túnel terminou");
            return std::nullopt;
        }
        lido_.append(buf, n);
    }
}

void SaidaTunel::parar() {
    std::lock_guard l(m_);
    pararSemLock();
}

void SaidaTunel::pararSemLock() {
    // Closing its input ends it; its output closes when it has.
    if (entrada_ >= 0) ::close(entrada_);
    entrada_ = -1;
    if (pid_ > 0) {
        bool terminou = false;
        const qint64 fim = agoraMs() + kPrazoFimMs;
        // Whatever the exit still writes is read and thrown away; only the end of its output
        // counts as its end. If that does not come in time it is killed, and waitpid then collects
        // it so that no zombie stays.
        while (!terminou && saida_ >= 0) {
            pollfd p{saida_, POLLIN, 0};
            const qint64 falta = fim - agoraMs();
            if (falta <= 0 || ::poll(&p, 1, int(falta)) <= 0) break;
            char buf[512];
            terminou = ::read(saida_, buf, sizeof buf) <= 0;
        }
        if (!terminou) ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Every field of the run goes back to its unset value, so a second call does nothing and the
    // next arrancar starts clean. dispositivos_ is left alone on purpose.
    pid_ = -1;
    if (saida_ >= 0) ::close(saida_);
    saida_ = -1;
    porta_ = 0;
    lido_.clear();
}

}  // namespace velora::sim
