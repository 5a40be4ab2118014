// The VPN tunnel for real: the packaged wireproxy installed and started as a
// child of this process, against the simulator's allocation service and its
// tunnel exit; the failsafe and the settings row's actions; the player's
// streams carried through the tunnel's proxy.
#include "ambiente.h"
#include "janela_video.h"
#include "base/navegacao.h"
#include "player/motor_mpv.h"
#include "player/leitor.h"
#include "player/player_screen_state.h"
#include "player/video_mpv.h"
#include "gateway/sessao_estado.h"
#include "settings/settings_screen_state.h"
#include "vpn/failsafe_vpn.h"
#include "vpn/instalacao_vpn.h"
#include "vpn/mac_vpn.h"
#include "vpn/vpn_row_state.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrlQuery>

#include <csignal>
#include <sys/stat.h>

using namespace velora;
using namespace velora::teste;
using namespace std::chrono_literals;

namespace {

const QString kAlloc = QStringLiteral("/api/v1/vpn/alloc");

// A loopback port nobody listens on now, so tests never meet a tunnel or
// another program on the product's port.
quint16 portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) return 0;
    return s.serverPort();
}

// Times short enough for tests; the proportions stay those of the product.
MacVpn::Tempos temposRapidos() {
    MacVpn::Tempos t;
    t.alocacao = 1500ms;
    t.pausaSonda = 100ms;
    t.sondas = 40;  // wireproxy takes a moment to listen on a loaded machine
    t.prazoSonda = 500ms;
    t.graca = 2000ms;
    t.esperaLimite = 300ms;
    t.esperaPasso = 50ms;
    t.vigia = 24h;  // passes are run by hand unless a test speeds the timer up
    return t;
}

// The world of one test: Ambiente, the allocation service at the simulator,
// a port of its own, an account with a session; the tunnel stopped at the end.
struct Mundo {
    Mundo() {
        Definicoes d = Definicoes::atual();
        d.vpnAllocUrl = a.sim->urlAlocacaoVpn();
        Definicoes::substituirParaTestes(d);
        MacVpn::Teste::definirTempos(temposRapidos());
        MacVpn::Teste::definirPorta(portaLivre());
        TesteGateway::definirToken(a.contaComDispositivo());
    }
    ~Mundo() { esperar(MacVpn::down()); }

    [[nodiscard]] QList<QJsonObject> eventosVpn() const {
        QList<QJsonObject> r;
        for (const auto& e : a.sim->servico().eventos())
            if (e.value(QLatin1String("type")).toString() == QLatin1String("vpn"))
                r << e.value(QLatin1String("data")).toObject();
        return r;
    }
    [[nodiscard]] QStringList evs() const {
        QStringList r;
        for (const auto& e : eventosVpn()) r << e.value(QLatin1String("ev")).toString();
        return r;
    }
    // The allocation answers this configuration, whatever the voucher.
    void alocar(const QByteArray& peerConf) const {
        QJsonObject o{{QStringLiteral("peer_conf"), QString::fromUtf8(peerConf)}};
        a.sim->roteiro(kAlloc, {.corpo = QJsonDocument(o).toJson(), .verificar = false});
    }

    Ambiente a;
};

bool processoVivo(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

QByteArray gzip(const QByteArray& dados) {
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("x")));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(dados);
    f.close();
    QProcess p;
    p.start(QStringLiteral("gzip"), {QStringLiteral("-c"), f.fileName()});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

int modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

QByteArray sha(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

}  // namespace

class VpnTest : public QObject {
    Q_OBJECT

private slots:
    // No sound here: an audio output probing for a device adds nothing.
    void initTestCase() { MotorMpv::opcoesExtra = {{"ao", "null"}}; }

    // Every answer but a JSON object with "[Interface]" in "peer_conf" is no
    // configuration, and nothing is shown or started; the serial and voucher
    // go as URI components, with neither key nor signature.
    void alocacao_data() {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<bool>("obtida");
        QTest::newRow("válido") << QStringLiteral("tunel") << true;
        QTest::newRow("vazio") << QString() << true;
        QTest::newRow("403") << QStringLiteral("recusado") << false;
        QTest::newRow("sem [Interface]") << QStringLiteral("sem-interface") << false;
        QTest::newRow("lista") << QStringLiteral("lista") << false;
        QTest::newRow("nulo") << QStringLiteral("nulo") << false;
        QTest::newRow("não JSON") << QStringLiteral("nao-json") << false;
        QTest::newRow("lento") << QStringLiteral("lento") << false;
    }
    void alocacao() {
        QFETCH(QString, voucher);
        QFETCH(bool, obtida);
        Mundo m;
        m.a.sim->tunel().definirAtrasoLento(3000);  // past the shortened 1.5 s
        const std::optional<QString> conf = esperar(MacVpn::alloc(QStringLiteral("MAC 1/ä"), voucher));
        QCOMPARE(conf.has_value(), obtida);
        if (obtida) QVERIFY(conf->contains(QStringLiteral("[Interface]")));
        const auto pedidos = m.a.pedidos(kAlloc);
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].query,
                 QStringLiteral("device_id=MAC%201%2F%C3%A4&voucher=") +
                     QString::fromLatin1(Gateway::componente(voucher, Gateway::Codificacao::ComponenteUri)));
        QVERIFY(pedidos[0].cabecalho("X-Api-Key").isEmpty());
        QVERIFY(pedidos[0].cabecalho("X-VL-Sig").isEmpty());
    }

    // Every failure of the table, through up: the text, and the state after it.
    void falhasDoUp() {
        Mundo m;
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("recusado"))),
                 std::optional<QString>(QStringLiteral("Não foi possível obter a configuração VPN.")));
        QVERIFY(MacVpn::wanted());  // the watchdog goes on trying
        QVERIFY(!MacVpn::connected());
        QVERIFY(!QFileInfo::exists(MacVpn::conf()));  // nothing written

        // A packaged copy that is not gzip, then one whose digest is wrong.
        QTemporaryDir d;
        const QString pacote = d.filePath(QStringLiteral("wireproxy.gz"));
        QFile f(pacote);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        MacVpn::Teste::definirPacote(pacote);
        std::optional<QString> r = esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel")));
        QVERIFY(r && r->startsWith(QStringLiteral("Erro a ligar a VPN (")) && r->endsWith(QStringLiteral(").")));
        QVERIFY2(r->contains(QStringLiteral("wireproxy incluído está corrompido")), qPrintable(*r));
        QCOMPARE(MacVpn::Teste::pid(), 0);

        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gzip("#!/bin/sh\nexit 0\n"));
        f.close();
        r = esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel")));
        QVERIFY2(r && r->contains(QStringLiteral("wireproxy incluído não passou a validação")),
                 qPrintable(r.value_or("-")));
        QVERIFY(!QFileInfo::exists(MacVpn::exe()));  // nothing written or started
        QCOMPARE(MacVpn::Teste::pid(), 0);
    }

    // The installed executable against the expected digest: kept when equal
    // (only made runnable again), replaced from the packaged copy when altered;
    // written whole with mode 700. The package is the real one.
    void instalacaoDoExecutavel() {
        QTemporaryDir d;
        const QString exe = d.filePath(QStringLiteral("sub/wireproxy"));
        const QString pacote = instalacao::pacotePadrao();
        const QByteArray digest = instalacao::digestPadrao();
        QVERIFY2(QFileInfo::exists(pacote), qPrintable(pacote));
        QCOMPARE(digest.size(), 64);

        QCOMPARE(instalacao::instalarExecutavel(exe, pacote, digest), std::nullopt);
        QCOMPARE(modo(exe), 0700);
        QFile f(exe);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(sha(f.readAll()), digest);
        f.close();

        // Kept: the same file (inode) stays; a lost execute bit comes back.
        struct stat antes {};
        ::stat(QFile::encodeName(exe).constData(), &antes);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(instalacao::instalarExecutavel(exe, pacote, digest), std::nullopt);
        struct stat depois {};
        ::stat(QFile::encodeName(exe).constData(), &depois);
        QCOMPARE(depois.st_ino, antes.st_ino);
        QCOMPARE(modo(exe), 0700);

        // Altered (one byte appended): replaced by the packaged program.
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
        f.close();
        QCOMPARE(instalacao::instalarExecutavel(exe, pacote, digest), std::nullopt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(sha(f.readAll()), digest);
    }

    // "vpn.conf": the received text untouched, two line feeds, the proxy section.
    void textoDaConfiguracao_data() {
        QTest::addColumn<QString>("peer");
        QTest::newRow("sem fim de linha") << QStringLiteral("[Interface]\nA = 1");
        QTest::newRow("com fins de linha") << QStringLiteral("[Interface]\nA = 1\n\n");
        QTest::newRow("espaços e CRLF") << QStringLiteral("  [Interface]\r\nA = ç  ");
    }
    void textoDaConfiguracao() {
        QFETCH(QString, peer);
        QCOMPARE(MacVpn::textoConf(peer, 25344), peer.toUtf8() + "\n\n[http]\nBindAddress = 127.0.0.1:25344\n");
    }

    // A working start: the files private from the start, the process running
    // with "-c" and the configuration's absolute path, the port answering;
    // down stops it; killed from outside, its end clears `connected` and a
    // watchdog pass starts a new one.
    void arranqueVigiaEParagem() {
        Mundo m;
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel"))), std::nullopt);
        QVERIFY(MacVpn::connected());
        QCOMPARE(modo(MacVpn::conf()), 0600);
        QCOMPARE(modo(MacVpn::exe()), 0700);
        QVERIFY(m.a.ler(QStringLiteral("vpn.conf"))
                    .endsWith("\n\n[http]\nBindAddress = 127.0.0.1:" + QByteArray::number(MacVpn::porta()) + "\n"));
        const qint64 pid = MacVpn::Teste::pid();
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(cmd.open(QIODevice::ReadOnly));
        QCOMPARE(cmd.readAll(), MacVpn::exe().toUtf8() + '\0' + "-c" + '\0' + MacVpn::conf().toUtf8() + '\0');

        int chamadas = 0;
        QList<bool> resultados;
        MacVpn::startWatchdog([] { return Gateway::deviceSn(); }, [] { return QStringLiteral("tunel"); },
                              [&](bool ok) { resultados << ok; });
        // A second watchdog is not made, and its callbacks never run.
        MacVpn::startWatchdog(
            [&]() -> QCoro::Task<QString> {
                ++chamadas;
                co_return QString();
            },
            [&] {
                ++chamadas;
                return QString();
            },
            [&](bool) { ++chamadas; });
        // The port answers: a pass changes nothing and reports nothing.
        esperar(MacVpn::Teste::passagem());
        QCOMPARE(MacVpn::Teste::pid(), pid);
        QVERIFY(resultados.isEmpty());

        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY(!MacVpn::connected());
        QCOMPARE(MacVpn::Teste::pid(), 0);
        esperar(MacVpn::Teste::passagem());
        QCOMPARE(resultados, QList<bool>{true});
        QVERIFY(MacVpn::connected());
        const qint64 novo = MacVpn::Teste::pid();
        QVERIFY(novo != pid && processoVivo(novo));
        QCOMPARE(chamadas, 0);

        // down: no longer wanted, the process ends, and a pass does nothing
        // (no process, nothing on the port, and nothing started).
        esperar(MacVpn::down());
        QVERIFY(!MacVpn::wanted() && !MacVpn::connected());
        QTRY_VERIFY(!processoVivo(novo));
        esperar(MacVpn::Teste::passagem());
        QCOMPARE(MacVpn::Teste::pid(), 0);
        QCOMPARE(resultados.size(), 1);
    }

    // A watchdog tick with the tunnel not wanted leaves a running process alone.
    void vigiaSemPedidoNaoMexe() {
        Mundo m;
        QCOMPARE(esperar(MacVpn::connect(kSnHardware, QStringLiteral("tunel"))), std::nullopt);
        QVERIFY(!MacVpn::wanted());
        const qint64 pid = MacVpn::Teste::pid();
        int chamadas = 0;
        MacVpn::startWatchdog(
            [&]() -> QCoro::Task<QString> {
                ++chamadas;
                co_return QString();
            },
            [&] {
                ++chamadas;
                return QString();
            },
            [&](bool) { ++chamadas; });
        ::kill(pid_t(pid), SIGKILL);
        QTRY_COMPARE(MacVpn::Teste::pid(), 0);
        esperar(MacVpn::Teste::passagem());
        QCOMPARE(chamadas, 0);
        QCOMPARE(MacVpn::Teste::pid(), 0);
        QCOMPARE(m.a.pedidos(kAlloc).size(), 1);
    }

    // A configuration wireproxy refuses: it exits at once, its end clears the
    // handle, and after the probes the start has not come up in time. Another
    // program already on the port answers the first probe: confirmed.
    void configuracaoRecusadaEPortaOcupada() {
        Mundo m;
        MacVpn::Tempos t = temposRapidos();
        t.sondas = 4;
        t.pausaSonda = 50ms;
        MacVpn::Teste::definirTempos(t);
        m.alocar("[Interface]\nisto não é uma linha válida\n");
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel"))),
                 std::optional<QString>(QStringLiteral("A VPN não abriu a tempo (tenta de novo).")));
        QCOMPARE(MacVpn::Teste::pid(), 0);
        QVERIFY(!MacVpn::connected());

        QTcpServer outro;
        QVERIFY(outro.listen(QHostAddress::LocalHost, MacVpn::porta()));
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel"))), std::nullopt);
    }

    // Two Connects at once run one after the other: the second stops the
    // first's process only once the first has finished, and one process is left.
    void connectsEmSerie() {
        Mundo m;
        auto primeiro = MacVpn::up(kSnHardware, QStringLiteral("tunel"));
        const std::optional<QString> segundo = esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel")));
        QCOMPARE(segundo, std::nullopt);
        QCOMPARE(esperar(std::move(primeiro)), std::nullopt);
        QVERIFY(MacVpn::connected());
        QCOMPARE(m.a.pedidos(kAlloc).size(), 2);
    }

    // The failsafe by the panel's settings: nothing without an active VPN;
    // the watchdog alone for any mode but exactly "always"; with "always" a
    // start and its event. A failed automatic start is retried by the watchdog.
    void failsafe_data() {
        QTest::addColumn<int>("ativa");  // -1: no hello yet
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QStringList>("eventos");
        QTest::addColumn<bool>("vigia");
        QTest::newRow("inativa") << 0 << "always"
                                 << "tunel" << QStringList() << false;
        QTest::newRow("sem hello") << -1 << "always"
                                   << "tunel" << QStringList() << false;
        QTest::newRow("auto") << 1 << "auto"
                              << "tunel" << QStringList() << true;
        QTest::newRow("ALWAYS") << 1 << "ALWAYS"
                                << "tunel" << QStringList() << true;
        QTest::newRow("always") << 1 << "always"
                                << "tunel" << QStringList{"auto_up"} << true;
        QTest::newRow("always recusado") << 1 << "always"
                                         << "recusado" << QStringList{"auto_fail"} << true;
    }
    void failsafe() {
        QFETCH(int, ativa);
        QFETCH(QString, modo);
        QFETCH(QString, voucher);
        QFETCH(QStringList, eventos);
        QFETCH(bool, vigia);
        Mundo m;
        std::optional<bool> ativada;
        if (ativa >= 0) ativada = ativa == 1;
        TesteGateway::definirVpn({ativada, voucher, modo});
        esperar(FailsafeVpn::setupVpnFailsafe());
        QCOMPARE(MacVpn::Teste::haVigia(), vigia);
        QCOMPARE(MacVpn::connected(), eventos == QStringList{"auto_up"});
        QTRY_COMPARE(m.evs(), eventos);
        if (!eventos.isEmpty()) QCOMPARE(m.eventosVpn().first().value("mode").toString(), QStringLiteral("always"));
        if (eventos == QStringList{"auto_fail"}) {
            // Each pass retries with the voucher stored at that moment.
            esperar(MacVpn::Teste::passagem());
            QTRY_COMPARE(m.evs(), (QStringList{"auto_fail", "reconnect_fail"}));
            TesteGateway::definirVpn({true, QStringLiteral("tunel"), modo});
            esperar(MacVpn::Teste::passagem());
            QTRY_COMPARE(m.evs(), (QStringList{"auto_fail", "reconnect_fail", "reconnect_ok"}));
            esperar(MacVpn::Teste::passagem());
            QCOMPARE(m.evs().size(), 3);
        }
        if (modo == QLatin1String("auto")) QCOMPARE(m.a.pedidos(kAlloc).size(), 0);
    }

    // The settings row: on, then off, each with its event; a failed switch-on
    // shows its text and leaves the row off; a row closed during a switch-on
    // reports nothing.
    void linhaDasDefinicoes() {
        Mundo m;
        TesteGateway::definirVpn({true, QStringLiteral("tunel"), QStringLiteral("auto")});
        auto linha = std::make_unique<VpnRowState>();
        QVERIFY(linha->ativa());
        QVERIFY(!linha->ligada());
        QCOMPARE(linha->titulo(), QStringLiteral("VPN disponível"));
        QSignalSpy mudou(linha.get(), &VpnRowState::estadoChanged);
        esperar(linha->correrToggle(true));
        QVERIFY(linha->ligada() && !linha->ocupado());
        QCOMPARE(mudou.size(), 2);  // busy, then done
        QCOMPARE(linha->titulo(), QStringLiteral("VPN ligada"));
        QCOMPARE(linha->subtitulo(), QStringLiteral("O teu tráfego está protegido pelo túnel Velora."));
        esperar(linha->correrToggle(false));
        QVERIFY(!linha->ligada() && !MacVpn::wanted());
        QTRY_COMPARE(m.evs(), (QStringList{"up", "down"}));
        QCOMPARE(m.eventosVpn().first().value("msg"), QJsonValue(QString()));

        TesteGateway::definirVpn({true, QStringLiteral("recusado"), QStringLiteral("auto")});
        esperar(linha->correrToggle(true));
        QVERIFY(!linha->ligada());
        const QString texto = QStringLiteral("Não foi possível obter a configuração VPN.");
        QCOMPARE(Navegacao::mensagemAtual(), texto);
        QTRY_COMPARE(m.evs(), (QStringList{"up", "down", "fail"}));
        QCOMPARE(m.eventosVpn().last().value("msg").toString(), texto);

        // Closed while the allocation is held: the start goes on, nothing is said.
        Navegacao::esconderMensagem();
        Comporta comporta;
        m.a.sim->roteiro(
            kAlloc,
            [&](const sim::Pedido&) -> std::optional<sim::Resposta> {
                comporta.esperar();
                return sim::Resposta{.status = 403};
            },
            false);
        auto fechada = std::make_unique<VpnRowState>();
        auto tarefa = fechada->correrToggle(true);
        QTRY_COMPARE(pedidosAbertos(QStringLiteral("vpn/alloc")), 1);
        fechada.reset();
        comporta.abrir();
        esperar(std::move(tarefa));
        // A later event is the barrier: had the closed row reported, it would come first.
        esperar(Gateway::event(QStringLiteral("vpn"), {{QStringLiteral("ev"), QStringLiteral("barreira")}}));
        QTRY_COMPARE(m.evs(), (QStringList{"up", "down", "fail", "barreira"}));
        QVERIFY(Navegacao::mensagemAtual().isEmpty());
    }

    void linhaSemVpnAtiva() {
        Mundo m;
        TesteGateway::definirVpn({false, QStringLiteral("tunel"), QStringLiteral("always")});
        VpnRowState linha;
        QVERIFY(!linha.ativa());
    }

    // End to end: mode "always", the failsafe brings the tunnel up, a live
    // channel and a film play through it (the simulator saw their media
    // requests come out of the tunnel, and "viaVpn" is true); killed from
    // outside, the sped-up watchdog brings it back with "reconnect_ok".
    void pontaAPonta() {
        Mundo m;
        QVERIFY(m.a.sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 4, .largura = 160, .altura = 88}));
        TesteGateway::definirVpn({true, QStringLiteral("tunel"), QStringLiteral("always")});
        esperar(FailsafeVpn::setupVpnFailsafe());
        QVERIFY(MacVpn::connected());
        QTRY_COMPARE(m.evs(), QStringList{"auto_up"});

        for (const auto exemplo : {sim::ExemploMedia::CanalTs, sim::ExemploMedia::FilmeFaixas}) {
            const QString url = m.a.sim->urlMedia(exemplo);
            const QString caminho = QUrl(url).path();
            auto estado = std::make_unique<PlayerScreenState>();
            estado->definir({.titulo = caminho, .url = url, .live = exemplo == sim::ExemploMedia::CanalTs});
            Janela janela(estado->player());
            QSignalSpy aberto(estado.get(), &PlayerScreenState::aberto);
            estado->iniciar();
            QVERIFY(aberto.wait(20000));
            QTRY_VERIFY_WITH_TIMEOUT(estado->player()->posicaoMs() > 0, 20000);
            bool peloTunel = false, direto = false;
            for (const auto& p : m.a.sim->registo())
                if (p.caminho == caminho) (p.peloTunel ? peloTunel : direto) = true;
            QVERIFY(peloTunel);
            QVERIFY(!direto);
            estado.reset();
        }
        int plays = 0;
        for (const auto& e : m.a.sim->servico().eventos())
            if (e.value("type").toString() == QLatin1String("play")) {
                ++plays;
                QCOMPARE(e.value("data").toObject().value("viaVpn"), QJsonValue(true));
            }
        QCOMPARE(plays, 2);

        MacVpn::Tempos t = temposRapidos();
        t.vigia = 200ms;
        MacVpn::Teste::definirTempos(t);
        ::kill(pid_t(MacVpn::Teste::pid()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(m.evs().contains(QStringLiteral("reconnect_ok")), 20000);
        QVERIFY(MacVpn::connected());
    }

    // A peer that never answers: the proxy port is open, so the start is
    // confirmed, but nothing flows; the stream fails with the player's error
    // instead of hanging. Quitting then stops the process and leaves the
    // tunnel wanted, for the next start.
    void parSemRespostaEFimDaApp() {
        Mundo m;
        QVERIFY(m.a.sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 4, .largura = 160, .altura = 88}));
        const std::optional<QString> boa = esperar(MacVpn::alloc(kSnHardware, QStringLiteral("tunel")));
        QVERIFY(boa);
        // The same configuration, its peer's endpoint moved to a UDP port nobody reads.
        QUdpSocket mudo;
        QVERIFY(mudo.bind(QHostAddress::LocalHost));
        QString conf = *boa;
        conf.replace(QRegularExpression(QStringLiteral("Endpoint = 127\\.0\\.0\\.1:\\d+")),
                     QStringLiteral("Endpoint = 127.0.0.1:%1").arg(mudo.localPort()));
        QVERIFY(conf != *boa);
        m.alocar(conf.toUtf8());
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel"))), std::nullopt);
        QVERIFY(MacVpn::connected());

        PlayerScreenState estado;
        estado.definir(
            {.titulo = QStringLiteral("Canal"), .url = m.a.sim->urlMedia(sim::ExemploMedia::CanalTs), .live = true});
        Janela janela(estado.player());
        QSignalSpy erro(estado.player(), &Leitor::erro);
        estado.iniciar();
        QTRY_VERIFY_WITH_TIMEOUT(!erro.isEmpty(), 60000);
        QCOMPARE(estado.player()->posicaoMs(), 0);

        const qint64 pid = MacVpn::Teste::pid();
        esperar(MacVpn::aoSair());
        QTRY_VERIFY(!processoVivo(pid));
        QVERIFY(MacVpn::wanted());
        QVERIFY(!MacVpn::connected());
    }

    // The tunnel asked for but not up: the player waits at most its limit,
    // then opens without the proxy, and "viaVpn" is false.
    void leitorSemTunelAbreDireto() {
        Mundo m;
        QVERIFY(m.a.sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 4, .largura = 160, .altura = 88}));
        QVERIFY(esperar(MacVpn::up(kSnHardware, QStringLiteral("recusado"))).has_value());
        QVERIFY(MacVpn::wanted() && !MacVpn::connected());
        const QString url = m.a.sim->urlMedia(sim::ExemploMedia::CanalTs);
        PlayerScreenState estado;
        estado.definir({.titulo = QStringLiteral("Canal"), .url = url, .live = true});
        Janela janela(estado.player());
        QSignalSpy aberto(&estado, &PlayerScreenState::aberto);
        estado.iniciar();
        QVERIFY(aberto.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(estado.player()->posicaoMs() > 0, 20000);
        QTRY_VERIFY(!m.a.sim->servico().eventos().isEmpty());
        for (const auto& e : m.a.sim->servico().eventos())
            if (e.value("type").toString() == QLatin1String("play"))
                QCOMPARE(e.value("data").toObject().value("viaVpn"), QJsonValue(false));
    }

    // Signing out of the settings page: cancelled (or closed by a click
    // outside), the tunnel and the session stay; confirmed, the tunnel goes
    // down, the forced logout is on disk and only the login page is left.
    void terminarSessaoDasDefinicoes_data() {
        QTest::addColumn<QVariant>("resposta");
        QTest::newRow("cancelar") << QVariant(false);
        QTest::newRow("fechado por fora") << QVariant();
        QTest::newRow("confirmar") << QVariant(true);
    }
    void terminarSessaoDasDefinicoes() {
        QFETCH(QVariant, resposta);
        Mundo m;
        QCOMPARE(esperar(MacVpn::up(kSnHardware, QStringLiteral("tunel"))), std::nullopt);
        const qint64 pid = MacVpn::Teste::pid();
        QStringList paginas;
        QList<Dialogo> dialogos;
        auto* n = Navegacao::instancia();
        const auto l1 = QObject::connect(n, &Navegacao::substituirTudoPedido, [&](const QString& p) { paginas << p; });
        const auto l2 = QObject::connect(n, &Navegacao::dialogoPedido, [&](int id, const Dialogo& d) {
            dialogos << d;
            n->responderDialogo(id, resposta);
        });
        const auto fim = qScopeGuard([&] {
            QObject::disconnect(l1);
            QObject::disconnect(l2);
        });
        SettingsScreenState definicoes;
        esperar(definicoes.logout());
        QCOMPARE(dialogos.size(), 1);
        QCOMPARE(dialogos[0].tipo, Dialogo::Tipo::TerminarSessao);
        QCOMPARE(dialogos[0].titulo, QStringLiteral("Terminar sessão"));
        QCOMPARE(dialogos[0].corpo,
                 QStringLiteral("Vais voltar ao ecrã de entrada para pôr outra conta. Queres continuar?"));
        if (resposta.toBool()) {
            QVERIFY(!MacVpn::wanted() && !MacVpn::connected());
            QVERIFY(!processoVivo(pid));
            QCOMPARE(m.a.ler(QStringLiteral("logout.flag")), QByteArray("1"));
            QVERIFY(!Sessao::token());
            QCOMPARE(paginas, QStringList{QStringLiteral("login")});
        } else {
            QCOMPARE(MacVpn::Teste::pid(), pid);
            QVERIFY(MacVpn::connected());
            QVERIFY(m.a.ler(QStringLiteral("logout.flag")).isEmpty());
            QVERIFY(Sessao::token());
            QVERIFY(paginas.isEmpty());
        }
    }
};

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    VpnTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "vpn_test.moc"
