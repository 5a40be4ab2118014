// Screen states driven without drawing: boot flow, login page, home shell.
#include "ambiente.h"
#include "brand/degrade_arredondado.h"
#include "home/home_screen_state.h"
#include "player/palco.h"
#include "gateway/sessao_estado.h"
#include "shell/arranque.h"
#include "shell/boot_state.h"
#include "stores/som.h"
#include "notifications/notifications.h"
#include "shell/login_screen_state.h"
#include "base/navegacao.h"
#include "base/ciclo_de_vida.h"

#include <QPainter>

#include <QSignalSpy>

using namespace velora;
using namespace velora::teste;

namespace {

// Records navigation requests and answers dialogs with a chosen value.
struct Navegador {
    QStringList substituicoes;
    QStringList empurroes;
    QList<Dialogo> dialogos;
    std::optional<QVariant> resposta;  // answer given to every dialog; none leaves it open
    QList<int> abertos;
    Navegador() {
        auto* n = Navegacao::instancia();
        ligacoes << QObject::connect(n, &Navegacao::substituirPedido, [this](const QString& p) { substituicoes << p; });
        ligacoes << QObject::connect(n, &Navegacao::empurrarPedido,
                                     [this](const QString& p, const QVariantMap&) { empurroes << p; });
        ligacoes << QObject::connect(n, &Navegacao::dialogoPedido, [this](int id, const Dialogo& dialogo) {
            dialogos << dialogo;
            abertos << id;
            if (resposta) Navegacao::instancia()->responderDialogo(id, *resposta);
        });
    }
    ~Navegador() {
        for (const auto& l : ligacoes) QObject::disconnect(l);
    }
    QList<QMetaObject::Connection> ligacoes;
};

}  // namespace

class TelasTest : public QObject {
    Q_OBJECT
private slots:
    // The painted rounded gradient (avatar, brand emblem) with its shadow:
    // round corners left clear, the gradient from its first colour at the top
    // left to its last at the bottom right, and the shadow's colour below the
    // shape, fading with distance, within the margin it adds.
    void degradeArredondadoPintado() {
        DegradeArredondado d;
        d.setInicio(QColor(255, 0, 0));
        d.setFim(QColor(0, 0, 255));
        d.setRaio(20);
        d.setCorSombra(QColor(0, 255, 0));
        d.setRaioSombra(12);
        d.setSombraY(6);
        QCOMPARE(d.margem(), 18.0);
        d.setSize(QSizeF(40 + 36, 40 + 36));
        QImage img(76, 76, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            d.paint(&p);
        }
        const auto cor = [&](int x, int y) { return QColor::fromRgba(img.pixel(x, y)); };
        // The shape (a circle) spans 18..58; its corner holds only shadow.
        QVERIFY(cor(19, 19).red() < 40);
        QVERIFY2(cor(28, 28).red() > 160 && cor(28, 28).blue() < 100, "no first colour at the top left");
        QVERIFY2(cor(48, 48).blue() > 160 && cor(48, 48).red() < 100, "no last colour at the bottom right");
        // Below the shape: the shadow, greener nearer the shape, none past the margin.
        const int cerca = cor(38, 60).green(), longe = cor(38, 70).green();
        QVERIFY2(cerca > longe && longe > 0, qPrintable(QStringLiteral("%1 %2").arg(cerca).arg(longe)));
        QCOMPARE(cor(0, 0).alpha(), 0);
        QCOMPARE(cor(38, 0).alpha(), 0);  // the offset pushes the shadow down, not up

        // Without a shadow colour there is no margin.
        d.setCorSombra(Qt::transparent);
        QCOMPARE(d.margem(), 0.0);
    }

    // Every test starts from the services' and seams' defaults.
    void init() { Reinicio::tudo(); }

    void bootComLogoutForcadoVaiAoLoginSemPedidos() {
        Ambiente a;
        a.escrever(QStringLiteral("logout.flag"), "1");
        Navegador nav;
        BootState boot;
        esperar(boot.correr());
        QCOMPARE(nav.substituicoes, QStringList{QStringLiteral("login")});
        QVERIFY(a.sim->registo().isEmpty());
    }

    void bootEscolheLoginOuHome() {
        Ambiente a;
        Navegador nav;
        {
            BootState boot;  // the panel does not know this device
            esperar(boot.correr());
        }
        a.contaComDispositivo();
        {
            BootState boot;
            esperar(boot.correr());
            QVERIFY(boot.aLigar());
        }
        QCOMPARE(nav.substituicoes, (QStringList{QStringLiteral("login"), QStringLiteral("home")}));
    }

    // A failure shows the error; "Tentar de novo" shows the connecting state
    // again and repeats the whole flow, the forced-logout check included.
    void bootErroETentarDeNovo() {
        Ambiente a;
        Navegador nav;
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.status = 500, .corpo = "{}"});
        BootState boot;
        esperar(boot.correr());
        QCOMPARE(boot.erro(), QStringLiteral("O painel respondeu 500."));
        QVERIFY(!boot.aLigar());
        QVERIFY(nav.substituicoes.isEmpty());

        a.escrever(QStringLiteral("logout.flag"), "1");
        QSignalSpy mudancas(&boot, &BootState::erroChanged);
        esperar(boot.correr());
        QVERIFY(boot.aLigar());
        QCOMPARE(mudancas.count(), 1);
        QCOMPARE(nav.substituicoes, QStringList{QStringLiteral("login")});
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/pc/hello")).size(), 1);
    }

    void bootQueSaiDoEcraNaoNavega() {
        Ambiente a;
        a.contaComDispositivo();
        Navegador nav;
        auto* boot = new BootState;
        auto tarefa = boot->correr();
        delete boot;  // gone while the hello is in flight
        esperar(std::move(tarefa));
        QVERIFY(nav.substituicoes.isEmpty());
    }

    void loginMostraSerieERecusaCamposVazios() {
        Ambiente a;
        Navegador nav;
        LoginScreenState login;
        QTRY_COMPARE(login.serie(), kSnHardware);
        login.setProperty("utilizador", QStringLiteral("   "));
        login.setProperty("password", QStringLiteral("x"));
        esperar(login.entrar());
        QCOMPARE(login.erro(), QStringLiteral("Preenche o utilizador e a password."));
        QVERIFY(!login.aEntrar());
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/pc/login")).isEmpty());
    }

    void loginFalhadoMostraErroEReativaBotao() {
        Ambiente a;
        a.sim->servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("certa"), QStringLiteral("Ana"));
        Navegador nav;
        LoginScreenState login;
        login.setProperty("utilizador", QStringLiteral("ana"));
        login.setProperty("password", QStringLiteral("errada"));
        esperar(login.entrar());
        QCOMPARE(login.erro(), QStringLiteral("Utilizador ou password errados."));
        QVERIFY(!login.aEntrar());
        QVERIFY(nav.substituicoes.isEmpty());
    }

    void loginComSucessoVaiParaHome() {
        Ambiente a;
        a.sim->servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("certa"), QStringLiteral("Ana"));
        Navegador nav;
        LoginScreenState login;
        login.setProperty("utilizador", QStringLiteral(" ana "));
        login.setProperty("password", QStringLiteral("certa "));  // sent without the blank
        esperar(login.entrar());
        QVERIFY2(!login.temErro(), qPrintable(login.erro()));
        QVERIFY(login.aEntrar());  // stays busy until the page is gone
        QCOMPARE(nav.substituicoes, QStringList{QStringLiteral("home")});
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/pc/login"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].parametro(QStringLiteral("password")), QStringLiteral("certa"));
        QCOMPARE(pedidos[0].parametro(QStringLiteral("device_id")), kSnHardware);
        // The serial shown and the one sent stay the same (a cached value handed
        // out by a coroutine must not be emptied by the hand-over).
        QCOMPARE(login.serie(), kSnHardware);
        QCOMPARE(esperar(Gateway::deviceSn()), kSnHardware);
    }

    void homeBateJaEDepoisPeriodicamente() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        HomeScreenState home;
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/heartbeat")).size(), 1);
        QVERIFY(home.temporizador() && home.temporizador()->isActive());
        QCOMPARE(home.temporizador()->interval(), 45000);
        QCOMPARE(home.batidas(), 1);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/heartbeat"))[0].corpo, QByteArray(R"({"takeover":false})"));
    }

    // The 40th beat, counting the first, starts a silent hello and resets the count.
    void quadragesimaBatidaFazHelloSilencioso() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        HomeScreenState home;
        for (int i = 0; i < 38; ++i) esperar(home.bater());
        QCOMPARE(home.batidas(), 39);
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/pc/hello")).isEmpty());
        esperar(home.bater());
        QCOMPARE(home.batidas(), 0);
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/pc/hello")).size(), 1);
        QVERIFY(a.sim->servico().eventos().isEmpty());  // silent: no "app_open"
    }

    // The account pill follows the session: a new name from the silent hello
    // of the 40th beat reaches the home screen and the session singleton.
    void helloSilenciosoMudaAContaVisivel() {
        Ambiente a;
        const QString token = a.contaComDispositivo();
        TesteGateway::definirToken(token);
        TesteGateway::definirNomeConta(QStringLiteral("Ana Lima"));
        HomeScreenState home;
        QCOMPARE(home.contaVisivel(), QStringLiteral("Ana Lima"));
        QSignalSpy conta(&home, &HomeScreenState::contaChanged);
        QSignalSpy contaSessao(Sessao::instancia(), &Sessao::contaChanged);
        QSignalSpy temSessao(Sessao::instancia(), &Sessao::temSessaoChanged);
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"),
                       sim::Resposta{.corpo = "{\"token\":\"" + token.toUtf8() + "\",\"name\":\" Beatriz Sá \"}"});
        for (int i = 0; i < 39; ++i) esperar(home.bater());
        QTRY_COMPARE(home.contaVisivel(), QStringLiteral("Beatriz Sá"));
        QCOMPARE(conta.count(), 1);
        QCOMPARE(contaSessao.count(), 1);
        QCOMPARE(Sessao::instancia()->contaVisivel(), QStringLiteral("Beatriz Sá"));
        QCOMPARE(home.inicialConta(), QStringLiteral("B"));
        QVERIFY(Sessao::instancia()->temSessao());
        QCOMPARE(temSessao.count(), 0);  // the same session, renewed
    }

    void conflitoAbreUmSoDialogoEUsarAquiPassaASessao() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        Navegador nav;  // leaves dialogs open
        HomeScreenState home;
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/heartbeat")).size(), 1);
        a.sim->servico().segundoDispositivo(QStringLiteral("ana"));
        auto primeira = home.bater();
        QTRY_VERIFY(home.conflitoAberto());
        esperar(home.bater());  // a second conflict while the dialog is open
        QCOMPARE(nav.dialogos.size(), 1);
        const Dialogo conteudo = nav.dialogos[0];
        QCOMPARE(conteudo.tipo, Dialogo::Tipo::Conflito);
        QCOMPARE(conteudo.titulo, QStringLiteral("O serviço está ligado noutro equipamento"));
        QCOMPARE(
            conteudo.corpo,
            QStringLiteral("Esta conta só pode estar a ser usada num sítio de cada vez.\n\nFecha a aplicação no "
                           "outro equipamento para continuares aqui, ou escolhe \"Usar aqui\" para passar a sessão "
                           "para este computador."));
        Navegacao::instancia()->responderDialogo(nav.abertos[0], true);
        esperar(std::move(primeira));
        QVERIFY(!home.conflitoAberto());
        const auto batidas = a.pedidos(QStringLiteral("/api/v1/heartbeat"));
        QCOMPARE(batidas.last().corpo, QByteArray(R"({"takeover":true})"));
        QCOMPARE(a.sim->servico().dispositivoAtivo(QStringLiteral("ana")), kSnHardware);
        QVERIFY(home.temporizador()->isActive());
    }

    // "Fechar" asks the runner to quit; without one the process ends itself.
    void fecharSemRunnerTerminaOProcesso() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        Navegador nav;
        nav.resposta = false;
        // The end goes through the exit preparation, as any quit does.
        QStringList ordem;
        const int ouvinte = CicloDeVida::registar([&ordem]() -> QCoro::Task<> {
            ordem << QStringLiteral("preparar");
            co_return;
        });
        HomeScreenState::terminarProcesso = [&ordem] { ordem << QStringLiteral("terminar"); };
        HomeScreenState home;
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/heartbeat")).size(), 1);
        a.sim->servico().segundoDispositivo(QStringLiteral("ana"));
        esperar(home.bater());
        QTRY_COMPARE(ordem, (QStringList{QStringLiteral("preparar"), QStringLiteral("terminar")}));
        CicloDeVida::remover(ouvinte);
    }

    void fecharAHomeCancelaOTemporizadorELibertaASessao() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        HomeScreenState::periodo = std::chrono::milliseconds(20);
        const QString batida = a.sim->urlBase() + QStringLiteral("/api/v1/heartbeat");
        {
            HomeScreenState home;
            QTRY_VERIFY(a.pedidos(QStringLiteral("/api/v1/heartbeat")).size() >= 1);
        }
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/release")).size(), 1);
        // Every beat made before the page closed has reached the simulator...
        QTRY_COMPARE(pedidosAbertos(batida), 0);
        const auto batidas = a.pedidos(QStringLiteral("/api/v1/heartbeat")).size();
        // ... and a timer of three periods started now fires after the beat
        // timer would have fired twice more, had it not been cancelled; a
        // beat's request is open from the moment it is made.
        QTimer barreira;
        barreira.setSingleShot(true);
        QSignalSpy passou(&barreira, &QTimer::timeout);
        barreira.start(3 * HomeScreenState::periodo);
        QVERIFY(passou.wait(5000));
        QCOMPARE(pedidosAbertos(batida), 0);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/heartbeat")).size(), batidas);
    }

    void trocarDeSecaoDesligaOPalcoForaDoDireto() {
        Ambiente a;
        int desligado = 0;
        int dono = 0;
        Palco::registar([&] { ++desligado; }, &dono);
        HomeScreenState home;
        home.escolher(0);
        QVERIFY(Palco::previaPermitida());
        home.escolher(2);
        QCOMPARE(home.secao(), 2);
        QVERIFY(!Palco::previaPermitida());
        // Switched off once: for "Direto" it would have run before this one.
        QTRY_COMPARE(desligado, 1);
        const QFuture<void> depois = Palco::proximoQuadro();
        QTRY_VERIFY(depois.isFinished());
        QCOMPARE(desligado, 1);
        home.abrirDefinicoes();
        QCOMPARE(home.secao(), 2);
        Palco::remover(&dono);
    }

    // Quitting with the window hidden or minimised: no frame ever comes, yet the
    // preview is released and a volume change still in its quiet period is written.
    void saidaComJanelaEscondida() {
        Ambiente a;
        QQuickWindow janela;  // never shown: not exposed, draws nothing
        Palco::janela = &janela;
        int desligado = 0;
        int dono = 0;
        Palco::registar([&] { ++desligado; }, &dono);
        Som::guardar(33);
        QVERIFY(Som::temPendente());
        esperar(Arranque::prepararSaida());
        QCOMPARE(desligado, 1);
        QCOMPARE(a.ler(QStringLiteral("som.json")), QByteArray(R"({"vol":33.0})"));
        QVERIFY(!Som::temPendente());
        Palco::remover(&dono);
        Palco::janela = nullptr;
    }

    // Quitting releases the session once, even when the release never answers
    // (bounded), and ends work still in flight instead of abandoning it.
    void saidaLibertaASessaoECancelaOQueFalta() {
        Ambiente a;
        a.contaComDispositivo();
        QVERIFY(esperar(Gateway::connect()).ok());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), {.nuncaResponder = true});
        auto refresco = ContentNotifications::refresh();  // its listings never answer
        QTest::qWait(20);
        QVERIFY(!refresco.isReady());

        esperar(Arranque::prepararSaida());
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/release")).size(), 1);
        QVERIFY(!Gateway::token());
        QVERIFY(refresco.isReady());  // cancelled and finished, not left pending

        // The home page closing afterwards has nothing left to release.
        { HomeScreenState home; }
        QTest::qWait(20);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/release")).size(), 1);

        // A release that never answers holds the quit only until its bound.
        QVERIFY(esperar(Gateway::connect()).ok());
        a.sim->roteiro(QStringLiteral("/api/v1/release"), {.nuncaResponder = true});
        Arranque::esperaLibertacao = std::chrono::milliseconds(50);
        esperar(Arranque::prepararSaida());
        QVERIFY(!Gateway::token());
    }

    // A shown window that draws no frame in time does not hold the release either.
    void palcoSemFrameUsaAReserva() {
        QQuickWindow janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::qWait(50);  // let the first frames go by
        Palco::janela = &janela;
        Palco::esperaFrame = std::chrono::milliseconds(1);
        int desligado = 0;
        int dono = 0;
        Palco::registar([&] { ++desligado; }, &dono);
        Palco::desligar();  // asks for no frame itself
        QTRY_COMPARE(desligado, 1);
        QTest::qWait(20);
        QCOMPARE(desligado, 1);  // once, even if a frame comes later
        Palco::remover(&dono);
        Palco::janela = nullptr;
    }

    // Waiting for the next frame: a frame drawn after the call ends it; with
    // no window exposed the next turn of the event loop does.
    void proximoQuadro() {
        Palco::esperaFrame = std::chrono::hours(1);  // only a frame can end the wait
        QQuickWindow janela;
        Palco::janela = &janela;
        QFuture<void> semJanela = Palco::proximoQuadro();
        QTRY_VERIFY(semJanela.isFinished());
        janela.resize(64, 64);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::qWait(50);  // let the first frames go by
        QFuture<void> f = Palco::proximoQuadro();
        QTest::qWait(20);
        QVERIFY(!f.isFinished());  // nothing asked for a frame
        janela.update();
        QTRY_VERIFY(f.isFinished());
        Palco::janela = nullptr;
    }

    void textos_data() {
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<QString>("relogio");
        QTest::newRow("terça de manhã") << QDateTime(QDate(2026, 12, 15), QTime(9, 5))
                                        << QStringLiteral("Terça · 09:05");
        QTest::newRow("domingo") << QDateTime(QDate(2026, 12, 20), QTime(23, 59)) << QStringLiteral("Domingo · 23:59");
        QTest::newRow("segunda") << QDateTime(QDate(2026, 12, 14), QTime(0, 0)) << QStringLiteral("Segunda · 00:00");
    }
    void textos() {
        QFETCH(QDateTime, quando);
        QFETCH(QString, relogio);
        QCOMPARE(HomeScreenState::textoRelogio(quando), relogio);
    }

    void inicialDoAvatar() {
        QCOMPARE(HomeScreenState::inicialDe(QStringLiteral("  ana lima ")), QStringLiteral("A"));
        QCOMPARE(HomeScreenState::inicialDe(QStringLiteral("   ")), QStringLiteral("•"));
        QCOMPARE(HomeScreenState::inicialDe(QStringLiteral("élio")), QStringLiteral("É"));
    }
};

QTEST_MAIN(TelasTest)  // a GUI application: the quit tests use a window
#include "telas_test.moc"
