#include "mac_vpn.h"
#include "instalacao_vpn.h"

#include "base/app_paths.h"
#include "base/definicoes.h"
#include "base/em_fundo.h"
#include "base/http.h"
#include "base/reinicio.h"
#include "gateway/gateway.h"

#include <QCoroFuture>
#include <QCoroProcess>
#include <QCoroTimer>
#include <QCoroAbstractSocket>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace velora {
namespace {

const QString kSemConfiguracao = QStringLiteral("Não foi possível obter a configuração VPN.");
const QString kSemTempo = QStringLiteral("A VPN não abriu a tempo (tenta de novo).");

struct Estado {
    bool wanted = false;
    bool ready = false;
    QPointer<QProcess> proc;
    QTimer* watchdog = nullptr;
    bool checking = false;
    std::function<QCoro::Task<QString>()> serial;
    std::function<QString()> voucher;
    std::function<void(bool)> reconectou;
    // The end of the Connect before this one: Connects run one at a time.
    QFuture<void> ultimoConnect;
};

// The product's port; a test build may move it (VELORA_TEST_VPN_PORTA), so
// window tests never meet a tunnel or another program on this machine's.
quint16 portaInicial() {
#ifdef VELORA_TEST_SEAMS
    bool ok = false;
    const uint p = qEnvironmentVariable("VELORA_TEST_VPN_PORTA").toUInt(&ok);
    if (ok && p > 0 && p < 65536) return quint16(p);
#endif
    return MacVpn::kPorta;
}

Estado estado;
MacVpn::Tempos tempos;
quint16 portaAtual = portaInicial();
QString pacoteTeste;
QByteArray digestTeste;

// The Connect's turn, given back however the Connect ends.
struct Vez {
    std::shared_ptr<QPromise<void>> promessa = std::make_shared<QPromise<void>>();
    Vez() { promessa->start(); }
    ~Vez() { promessa->finish(); }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;
};

// Waits until `feito` holds for the process (checked at each of its state
// changes) or `limite` passes. QCoro's own process waits resume through the
// process object, and one that is deleted after its end (as ours are) would
// leave the wait hanging; here only objects of this frame carry the wake-up.
QCoro::Task<> esperarProcesso(QPointer<QProcess> p, std::function<bool(QProcess*)> feito,
                              std::chrono::milliseconds limite) {
    if (!p || feito(p)) co_return;
    // One timer: it runs out at the limit, or at once when woken.
    QTimer prazo;
    prazo.setSingleShot(true);
    const auto acordar = [&prazo] { prazo.start(0); };
    const auto verificar = [&prazo, p, feito] {
        if (!p || feito(p)) prazo.start(0);
    };
    QObject::connect(p, &QProcess::stateChanged, &prazo, verificar);
    QObject::connect(p, &QProcess::errorOccurred, &prazo, acordar);
    QObject::connect(p, &QObject::destroyed, &prazo, acordar);
    prazo.start(limite);
    co_await qCoro(prazo).waitForTimeout();
}

bool parado(QProcess* p) { return p->state() == QProcess::NotRunning; }
bool arrancado(QProcess* p) { return p->state() == QProcess::Running; }

QString erroLigar(const QString& erro) { return QStringLiteral("Erro a ligar a VPN (") + erro + QStringLiteral(")."); }

// A child that dies with us: a viewer does not expect a tunnel left behind
// when the app crashes, and the next start brings it back anyway.
void ligarAoPai() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

void pararJa() {
    // Tests forget everything between cases: the process goes at once.
    QPointer<QProcess> p = std::exchange(estado.proc, nullptr);
    if (p && p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(2000);
    }
    delete estado.watchdog;
    const QFuture<void> ultimo = estado.ultimoConnect;
    estado = {};
    estado.ultimoConnect = ultimo;
    tempos = {};
    portaAtual = portaInicial();
    pacoteTeste.clear();
    digestTeste.clear();
}

[[maybe_unused]] const bool registado = Reinicio::registar(pararJa);

}  // namespace

bool MacVpn::wanted() { return estado.wanted; }
bool MacVpn::connected() { return estado.ready && estado.proc; }
quint16 MacVpn::porta() { return portaAtual; }
QString MacVpn::proxy() { return QStringLiteral("http://127.0.0.1:%1").arg(portaAtual); }
QString MacVpn::exe() { return AppPaths::file(QStringLiteral("wireproxy")); }
QString MacVpn::conf() { return AppPaths::file(QStringLiteral("vpn.conf")); }

QByteArray MacVpn::textoConf(const QString& peerConf, quint16 porta) {
    QByteArray t = peerConf.toUtf8();
    t += "\n\n[http]\nBindAddress = 127.0.0.1:";
    t += QByteArray::number(porta);
    t += '\n';
    return t;
}

QCoro::Task<MacVpn::Resultado> MacVpn::up(QString serial, QString voucher) {
    estado.wanted = true;
    Resultado r = co_await connect(serial, voucher);
    co_return r;
}

QCoro::Task<> MacVpn::down() {
    estado.wanted = false;
    co_await stopProc();
}

QCoro::Task<> MacVpn::aoSair() { co_await stopProc(); }

QCoro::Task<std::optional<QString>> MacVpn::alloc(QString serial, QString voucher) {
    using C = Gateway::Codificacao;
    QByteArray endereco = Definicoes::atual().vpnAllocUrl.toUtf8();
    endereco += "/api/v1/vpn/alloc?device_id=";
    endereco += Gateway::componente(serial, C::ComponenteUri);
    endereco += "&voucher=";
    endereco += Gateway::componente(voucher, C::ComponenteUri);
    http::Pedido p;
    p.url = QUrl::fromEncoded(endereco, QUrl::StrictMode);
    p.prazo = tempos.alocacao;
    // A WireGuard configuration is a few hundred bytes.
    p.limite = 256 << 10;
    std::optional<QString> nada;
    if (!p.url.isValid()) co_return nada;
    const http::Resultado r = co_await http::pedir(std::move(p));
    if (!r.ok() || r->status != 200) co_return nada;
    std::optional<QString> conf = lerAlocacao(r->corpoUtf8);
    co_return conf;
}

QCoro::Task<bool> MacVpn::portOpen() {
    QTcpSocket s;
    const bool ligou = co_await qCoro(s).connectToHost(QHostAddress(QHostAddress::LocalHost), portaAtual,
                                                       QIODevice::ReadWrite, tempos.prazoSonda);
    // Nothing is sent: the connection only shows that something listens.
    s.abort();
    co_return ligou;
}

QCoro::Task<> MacVpn::stopProc() {
    estado.ready = false;
    // Taken out first, so the end notice of this process finds `proc` changed.
    QPointer<QProcess> p = std::exchange(estado.proc, nullptr);
    if (!p || p->state() == QProcess::NotRunning) co_return;
    p->terminate();
    co_await esperarProcesso(p, parado, tempos.graca);
    if (p && p->state() != QProcess::NotRunning) p->kill();
}

QCoro::Task<MacVpn::Resultado> MacVpn::connect(QString serial, QString voucher) {
    // One Connect at a time: a switch-on from the settings row during a
    // watchdog reconnection waits for it instead of racing it for the port.
    Vez vez;
    const QFuture<void> anterior = std::exchange(estado.ultimoConnect, vez.promessa->future());
    if (anterior.isValid() && !anterior.isFinished()) co_await anterior;

    co_await stopProc();
    const std::optional<QString> peer = co_await alloc(serial, voucher);
    Resultado falhou = kSemConfiguracao;
    if (!peer) co_return falhou;

    // Install, the folder and "vpn.conf", on a worker: hashing and unpacking
    // the executable would stall the interface.
    instalacao::Pedido pedido{exe(), conf(), pacoteTeste.isEmpty() ? instalacao::pacotePadrao() : pacoteTeste,
                              digestTeste.isEmpty() ? instalacao::digestPadrao() : digestTeste,
                              textoConf(*peer, portaAtual)};
    const auto trabalho = [pedido] { return instalacao::preparar(pedido); };
    QFuture<std::optional<QString>> preparado = emFundo(trabalho);
    const std::optional<QString> erroInstalar = co_await preparado;
    if (erroInstalar) {
        co_await stopProc();
        falhou = erroLigar(*erroInstalar);
        co_return falhou;
    }

    auto* proc = new QProcess;
    proc->setProgram(exe());
    proc->setArguments({QStringLiteral("-c"), conf()});
    // Its diagnostics are of no use to us, and a pipe nobody reads would
    // block it once full.
    proc->setStandardInputFile(QProcess::nullDevice());
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    proc->setChildProcessModifier(ligarAoPai);
    QObject::connect(proc, &QProcess::finished, proc, [proc] {
        if (estado.proc == proc) {
            estado.ready = false;
            estado.proc = nullptr;
        }
        proc->deleteLater();
    });
    estado.proc = proc;
    QPointer<QProcess> guarda(proc);
    proc->start();
    co_await esperarProcesso(guarda, arrancado, tempos.graca);
    // Running, or already ended (its end notice has cleared `proc`; the probes decide).
    const bool arrancou = !guarda || guarda->state() == QProcess::Running || guarda->error() != QProcess::FailedToStart;
    if (!arrancou) {
        QString erro = QStringLiteral("não foi possível iniciar o wireproxy");
        if (guarda) {
            erro += QStringLiteral(": ") + guarda->errorString();
            if (estado.proc == guarda) estado.proc = nullptr;
            // A start that failed sends no end notice.
            if (guarda->state() == QProcess::NotRunning) guarda->deleteLater();
        }
        co_await stopProc();
        falhou = erroLigar(QStringLiteral("erro de processo: ") + erro);
        co_return falhou;
    }

    for (int i = 0; i < tempos.sondas; ++i) {
        co_await QCoro::sleepFor(tempos.pausaSonda);
        if (co_await portOpen()) {
            estado.ready = true;
            co_return std::nullopt;
        }
    }
    co_await stopProc();
    falhou = kSemTempo;
    co_return falhou;
}

QCoro::Task<> MacVpn::waitReady() {
    const QDeadlineTimer limite(tempos.esperaLimite);
    while (!limite.hasExpired()) {
        if (estado.ready && estado.proc) {
            if (co_await portOpen()) co_return;
        }
        co_await QCoro::sleepFor(tempos.esperaPasso);
    }
}

namespace {

QCoro::Task<> passagem() {
    if (!estado.wanted || estado.checking) co_return;
    estado.checking = true;
    if (co_await MacVpn::portOpen()) {
        // Only the port is looked at: something answering there counts as a tunnel.
        estado.ready = true;
        estado.checking = false;
        co_return;
    }
    estado.ready = false;
    const QString serial = co_await estado.serial();
    const QString voucher = estado.voucher();
    const MacVpn::Resultado r = co_await MacVpn::connect(serial, voucher);
    const bool ok = !r.has_value();
    if (estado.reconectou) estado.reconectou(ok);
    estado.checking = false;
}

}  // namespace

void MacVpn::startWatchdog(std::function<QCoro::Task<QString>()> serial, std::function<QString()> voucher,
                           std::function<void(bool)> reconectou) {
    if (estado.watchdog) return;
    estado.serial = std::move(serial);
    estado.voucher = std::move(voucher);
    estado.reconectou = std::move(reconectou);
    estado.watchdog = new QTimer;
    estado.watchdog->setInterval(tempos.vigia);
    QObject::connect(estado.watchdog, &QTimer::timeout, [] { passagem(); });
    estado.watchdog->start();
}

#ifdef VELORA_TEST_SEAMS
void MacVpn::Teste::definirTempos(const Tempos& t) {
    tempos = t;
    if (estado.watchdog) estado.watchdog->setInterval(t.vigia);
}
void MacVpn::Teste::definirPorta(quint16 porta) { portaAtual = porta; }
void MacVpn::Teste::definirPacote(const QString& caminho) { pacoteTeste = caminho; }
void MacVpn::Teste::definirDigest(const QByteArray& hex) { digestTeste = hex; }
qint64 MacVpn::Teste::pid() { return estado.proc ? estado.proc->processId() : 0; }
bool MacVpn::Teste::haVigia() { return estado.watchdog != nullptr; }
QCoro::Task<> MacVpn::Teste::passagem() { co_await velora::passagem(); }
#endif

}  // namespace velora
