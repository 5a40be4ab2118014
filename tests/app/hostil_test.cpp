// A hostile gateway: redirects to another host, answers far larger than any
// real one, bodies that never end. Each must end in the operation's usual
// failure value, without credentials leaving for the other host and without
// memory growing with what the gateway sends.
#include "ambiente.h"
#include "base/http.h"
#include "gateway/listagem.h"
#include "stores/favorites.h"

#include <QFile>
#include <QLoggingCategory>

using namespace velora;
using namespace velora::teste;

namespace {

// 800 × 1,048,576 = 838,860,800 bytes, 3,200 times the 256 KiB limit that corposSemLimiteFalham
// sets, so a client that kept the whole body would show it.
constexpr qint64 k800MB = 800LL << 20;

// Starts with a small, valid JSON body, so a refusal is owed to the size and not to the first
// bytes being unreadable. semFim() starts the same way.
sim::Resposta enorme() { return sim::Resposta{.corpo = "{\"x\":1}", .corpoGerado = k800MB}; }
sim::Resposta semFim() { return sim::Resposta{.corpo = "{\"x\":1}", .semFim = true}; }

// What the app logs while it lives, every category and level.
struct Registo {
    // Static because a Qt message handler is a plain function pointer: the lambda can capture
    // nothing, so it has no instance to write to. Only one Registo may therefore live at a time.
    // The lines outlast it until the next one clears them.
    static inline QStringList linhas;
    static inline QtMessageHandler anterior = nullptr;
    // Each message becomes "type category text", so a warning from the gateway starts with "1
    // velora.gateway ". The handler does not pass messages on to the previous one: while a Registo
    // lives they are only collected, not printed.
    Registo() {
        linhas.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velora.gateway.debug=true"));
        anterior = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& ctx, const QString& m) {
            linhas << QStringLiteral("%1 %2 %3").arg(int(tipo)).arg(QString::fromUtf8(ctx.category), m);
        });
    }
    // Restores the handler first, then drops the debug rule, even when a failed QVERIFY returns
    // early from the test.
    ~Registo() {
        qInstallMessageHandler(anterior);
        QLoggingCategory::setFilterRules(QString());
    }
};

}  // namespace

// Qt Test runs each private slot once per row of its `_data` partner, or once if it has none.
// Every test builds its own Ambiente and scripts its simulator before making the call under test.
class HostilTest : public QObject {
    Q_OBJECT

private slots:
    // ---- the exchange itself -----------------------------------------------------

    void corposSemLimiteFalham_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("800 MB declarados") << 0;
        QTest::newRow("chunked sem fim") << 1;
        QTest::newRow("acima do limite sem declarar") << 2;
    }
    void corposSemLimiteFalham() {
        QFETCH(int, caso);
        Ambiente a;
        sim::Resposta r = caso == 0 ? enorme() : semFim();
        // Replaces the endless answer with a finite one: 300 KiB is 307,200 bytes against a limit
        // of 262,144, so the bound must also catch a body that would have ended by itself.
        if (caso == 2) r = sim::Resposta{.corpo = QByteArray(300 * 1024, ' '), .tipo = ""};
        // Set after the line above, which assigns a whole new Resposta and would undo it.
        r.verificar = false;
        a.sim->roteiro(QStringLiteral("/x"), r);
        http::Pedido p;
        p.url = QUrl(a.sim->urlBase() + QStringLiteral("/x"));
        p.limite = 256 * 1024;
        const auto resultado = esperar(http::pedir(p));
        QVERIFY(!resultado.ok());
        QCOMPARE(resultado.tipo(), Falha::Tipo::Rede);
        // The type alone would also fit a broken connection; the text proves that the size bound
        // ended the exchange.
        QCOMPARE(resultado.erro(), http::kRespostaGrande);
    }

    void redirecionamentosRecusados_data() {
        QTest::addColumn<bool>("outraOrigem");
        QTest::newRow("outra origem") << true;
        QTest::newRow("mesma origem") << false;
    }
    void redirecionamentosRecusados() {
        QFETCH(bool, outraOrigem);
        Ambiente a;
        sim::Simulador outro;
        // The second host really listens, so a followed redirect would appear in its registo() and
        // the emptiness checked below means something.
        QVERIFY(outro.iniciar());
        const QString destino = (outraOrigem ? outro.urlBase() : a.sim->urlBase()) + QStringLiteral("/y");
        a.sim->roteiro(
            QStringLiteral("/x"),
            [destino](const sim::Pedido&) -> std::optional<sim::Resposta> { return sim::Resposta::redirecao(destino); },
            false);
        http::Pedido p;
        p.url = QUrl(a.sim->urlBase() + QStringLiteral("/x"));
        p.cabecalhos = Gateway::h();
        const auto r = esperar(http::pedir(p));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::Rede);
        QVERIFY(r.erro().startsWith(QStringLiteral("redirecionamento recusado")));
        // Both refusals share the prefix, but only the one to another origin has exactly the
        // constant's text; the same-origin row must differ from it.
        QCOMPARE(r.erro() == http::kRedirecionamentoRecusado, outraOrigem);
        QVERIFY(outro.registo().isEmpty());
        // In the same-origin row the other host would see nothing even if the redirect were
        // followed, so this check is the one that counts there.
        QVERIFY(a.pedidos(QStringLiteral("/y")).isEmpty());
    }

    // ---- the hello ---------------------------------------------------------------

    void helloRedirecionadoNaoLevaCredenciais() {
        Ambiente a;
        a.contaComDispositivo();
        sim::Simulador outro;
        QVERIFY(outro.iniciar());
        // The other host knows an account and this device too, so a refusal cannot be explained by
        // the device being unknown there.
        outro.servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("segredo"), QStringLiteral("Ana"));
        outro.servico().registarDispositivo(kSnHardware, QStringLiteral("ana"));
        const QString destino = outro.urlBase() + QStringLiteral("/api/v1/pc/hello?device_id=") + kSnHardware +
                                QStringLiteral("&platform=macos");
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta::redirecao(destino));
        const auto r = esperar(Gateway::connect());
        QVERIFY(!r.ok());
        // connect() wraps the exchange's error in its own message; the part in parentheses tells a
        // refused redirect from any other lost connection.
        QCOMPARE(r.erro(), QStringLiteral("Sem ligação ao painel (%1).").arg(http::kRedirecionamentoRecusado));
        QVERIFY(outro.registo().isEmpty());
        QVERIFY(!Gateway::token().has_value());
    }

    void helloSemLimiteFalha_data() {
        QTest::addColumn<bool>("infinito");
        QTest::newRow("800 MB") << false;
        QTest::newRow("chunked sem fim") << true;
    }
    void helloSemLimiteFalha() {
        QFETCH(bool, infinito);
        Ambiente a;
        a.contaComDispositivo();
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), infinito ? semFim() : enorme());
        const auto r = esperar(Gateway::connect());
        QVERIFY(!r.ok());
        // The bound ends it, not the deadline.
        QCOMPARE(r.erro(), QStringLiteral("Sem ligação ao painel (%1).").arg(http::kRespostaGrande));
        // A hello cut short must not leave a token behind from the part that did arrive.
        QVERIFY(!Gateway::token().has_value());
    }

    // ---- logs --------------------------------------------------------------------

    // A login that fails is logged with its path and, when the exchange itself
    // failed, as a warning; the credentials it carried never reach the log.
    void loginFalhadoNaoRegistaCredenciais_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("password errada") << 0 << false;
        QTest::newRow("redirecionamento recusado") << 1 << true;
        QTest::newRow("resposta grande") << 2 << true;
    }
    void loginFalhadoNaoRegistaCredenciais() {
        QFETCH(int, caso);
        QFETCH(bool, aviso);
        const QString utilizador = QStringLiteral("utilizadorsecreto");
        const QString password = QStringLiteral("passwordsecreta");
        const QString token = QStringLiteral("tokensecreto");
        Ambiente a;
        // The account exists with another password, so row 0 is an ordinary refusal by a working
        // server, which must not be logged as a warning.
        a.sim->servico().adicionarConta(utilizador, QStringLiteral("outra"), QStringLiteral("Ana"));
        a.sim->servico().registarDispositivo(kSnHardware, utilizador);
        // A token with a recognisable text, set so that the search below can find it if the log
        // ever shows it.
        TesteGateway::definirToken(token);
        // The redirect names the credentials too: its address must not be echoed.
        const QString destino =
            QStringLiteral("https://outro.invalid/api/v1/pc/login?username=%1&password=%2&device_id=%3")
                .arg(utilizador, password, kSnHardware);
        if (caso == 1) a.sim->roteiro(QStringLiteral("/api/v1/pc/login"), sim::Resposta::redirecao(destino));
        if (caso == 2) a.sim->roteiro(QStringLiteral("/api/v1/pc/login"), enorme());

        // Created after the setup, so the lines judged below start with the login itself.
        Registo registo;
        const auto r = esperar(Gateway::login(utilizador, password));
        QVERIFY(!r.ok());
        const QStringList linhas = Registo::linhas;

        // Guards the absence checks below: an empty log would pass them without proving anything.
        QVERIFY2(!linhas.filter(QStringLiteral("/api/v1/pc/login")).isEmpty(), qPrintable(linhas.join(u'\n')));
        // Follows the layout Registo writes; QtWarningMsg is 1, giving "1 velora.gateway GET ".
        const QString avisoDoLogin = QStringLiteral("%1 velora.gateway GET ").arg(int(QtWarningMsg));
        bool avisado = false;
        for (const QString& l : linhas)
            avisado |= l.startsWith(avisoDoLogin) && l.contains(QLatin1String("/api/v1/pc/login"));
        QCOMPARE(avisado, aviso);
        // Ignores case, so a secret logged in capitals or lower case is found as well.
        for (const QString& segredo : {utilizador, password, token, kSnHardware})
            QVERIFY2(linhas.filter(segredo, Qt::CaseInsensitive).isEmpty(), qPrintable(linhas.join(u'\n')));
    }

    // ---- listings, guides and details --------------------------------------------

    void listagemAlemDosLimitesFalha_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("infinito");
        QTest::addColumn<QString>("erro");
        // The filler alone is as long as the limit, so any wrapping exceeds it: {"name":"…"} adds
        // 11 bytes to the entry.
        const QByteArray grande(LeitorListagem::kMaximoElemento, 'x');
        QTest::newRow("entrada grande") << "[{\"name\":\"" + grande + "\"}]" << false
                                        << QStringLiteral("entrada da listagem demasiado grande");
        QTest::newRow("corpo sem fim") << QByteArray("{\"a\":1}") << true
                                       << QStringLiteral("resposta demasiado grande");
        // kMaximoElementos copies of "{}," and a last "{}" make exactly one entry more than the
        // maximum, each of them tiny, so only the count can be refused.
        QTest::newRow("demasiadas entradas")
            << "[" + QByteArray("{},").repeated(LeitorListagem::kMaximoElementos) + "{}]" << false
            << QStringLiteral("listagem com demasiadas entradas");
        // The same filler in a top-level object instead of an array: there is no entry to blame,
        // so the error names the whole answer.
        QTest::newRow("objeto enorme") << "{\"a\":\"" + grande + "\"}" << false
                                       << QStringLiteral("resposta demasiado grande");
    }
    void listagemAlemDosLimitesFalha() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, infinito);
        QFETCH(QString, erro);
        Ambiente a;
        // The token is set directly, without going through Gateway::connect(), so the listing is
        // the only exchange being tested.
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo, .semFim = infinito});
        const auto r = esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::Formato);  // the reader refused it
        QCOMPARE(r.erro(), erro);
    }

    void listagemLatin1SemFimFalha() {
        // Bodies in other charsets are decoded whole, so the request's bound holds them.
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       sim::Resposta{.corpo = "[{},", .tipo = "application/json; charset=iso-8859-1", .semFim = true});
        const auto r = esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")));
        QVERIFY(!r.ok());
        // Rede, where listagemAlemDosLimitesFalha expects Formato: here the exchange is stopped
        // before the listing reader can refuse anything.
        QCOMPARE(r.tipo(), Falha::Tipo::Rede);
        QCOMPARE(r.erro(), http::kRespostaGrande);
    }

    void guiaEDetalhesAlemDoLimite_data() {
        QTest::addColumn<bool>("infinito");
        QTest::newRow("800 MB") << false;
        QTest::newRow("chunked sem fim") << true;
    }
    void guiaEDetalhesAlemDoLimite() {
        QFETCH(bool, infinito);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), infinito ? semFim() : enorme());
        // These three calls return plain values with no error to inspect, so a failure shows only
        // as the empty list or VodInfo::empty().
        QCOMPARE(esperar(Gateway::dayEpg(QStringLiteral("1"))), QList<EpgEntry>{});
        QCOMPARE(esperar(Gateway::vodInfo(QStringLiteral("1"))), VodInfo::empty());
        QCOMPARE(esperar(Gateway::seriesInfo(QStringLiteral("1"))), VodInfo::empty());
    }

    // ---- store files -------------------------------------------------------------

    void favoritosEsparsosDe2GBNaoCarregam() {
        Ambiente a;
        // An opening bracket makes the file begin like a JSON list; growing it afterwards keeps
        // that first byte.
        a.escrever(QStringLiteral("favs.json"), "[");
        {
            // The inner scope closes the file before load() opens it. ReadWrite is used because
            // WriteOnly alone would truncate the bracket away.
            QFile f(Favorites::ficheiro());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // 2,147,483,648 bytes, one more than a 32-bit int can hold; the LL keeps the shift
            // itself from overflowing.
            QVERIFY(f.resize(2LL << 30));  // sparse: no disk is used
        }
        Reinicio::tudo();
        esperar(Favorites::load());
        QVERIFY(Favorites::items().isEmpty());
        QVERIFY(QFile(Favorites::ficheiro()).exists());  // left alone, not lost
    }
};

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display.
QTEST_GUILESS_MAIN(HostilTest)
#include "hostil_test.moc"
