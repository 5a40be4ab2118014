// Resume positions: the active profile (asked once, "default" on any failure),
// the key and its encoding, the ten-second threshold, and saving.
#include "ambiente.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace velora;
using namespace velora::teste;

namespace {

// Checks how Gateway finds the active profile, builds the resume key from it, and reads and saves
// positions through the simulated service. Each test, and each data row, makes its own Ambiente
// and token, then scripts a path or lets the simulator's service answer. The profile comes first
// in the flow, since it is the prefix of the key used for both reading and saving. JSON bodies are
// written with single quotes and turned into double ones by the helper, so a body passed through
// it cannot contain a literal apostrophe.
QByteArray j(const char* texto) { return QByteArray(texto).replace('\'', '"'); }

}  // namespace

class RetomaTest : public QObject {
    Q_OBJECT
private slots:
    void perfil_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("activeId") << 200 << j("{'config':{'activeId':'kids','profiles':[]}}") << "kids";
        // The id is trimmed before use, which is also why the row with only blanks ends as
        // "default": nothing is left after trimming.
        QTest::newRow("activeId aparado") << 200 << j("{'config':{'activeId':' p2 '}}") << "p2";
        QTest::newRow("activeId numerico") << 200 << j("{'config':{'activeId':5}}") << "5";
        QTest::newRow("activeId em branco") << 200 << j("{'config':{'activeId':'   '}}") << "default";
        QTest::newRow("activeId nulo") << 200 << j("{'config':{'activeId':null}}") << "default";
        // An activeId outside config is ignored; the rows below do the same for a config that is
        // not an object and for a list at the top level.
        QTest::newRow("sem config") << 200 << j("{'activeId':'x'}") << "default";
        QTest::newRow("config que nao e objeto") << 200 << j("{'config':'kids'}") << "default";
        QTest::newRow("lista") << 200 << j("[{'config':{'activeId':'x'}}]") << "default";
        QTest::newRow("nao e json") << 200 << QByteArray("<html>") << "default";
        // The body decides, not the status: a 503 that carries a usable activeId still selects
        // "kids".
        QTest::newRow("status de erro lido na mesma") << 503 << j("{'config':{'activeId':'kids'}}") << "kids";
    }
    // Rows expect different profiles, so a remembered profile must not survive from one row's
    // Ambiente to the next.
    void perfil() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, esperado);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/config"), sim::Resposta{.status = status, .corpo = corpo});
        QCOMPARE(esperar(Gateway::perfilAtivo()), esperado);
        // The plain getter returns the same value once the request has been awaited.
        QCOMPARE(Gateway::perfil(), esperado);
        // Asked once per process, whatever the answer was.
        a.sim->roteiro(QStringLiteral("/api/v1/config"), sim::Resposta{.corpo = j("{'config':{'activeId':'outro'}}")});
        // A second request would now yield "outro". Getting the first result again, with one
        // request recorded, shows that the fallback "default" is remembered just like a real id.
        QCOMPARE(esperar(Gateway::perfilAtivo()), esperado);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/config")).size(), 1);
    }

    void perfilSemResposta() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // The scripted answer never comes, so only a deadline can end the wait; scaling the
        // deadlines down keeps the test short.
        TesteGateway::definirEscalaPrazos(0.005);
        a.sim->roteiro(QStringLiteral("/api/v1/config"), sim::Resposta{.nuncaResponder = true});
        QCOMPARE(esperar(Gateway::perfilAtivo()), QStringLiteral("default"));
        // The key is still built after the failed lookup, with the fallback as its prefix.
        QCOMPARE(esperar(Gateway::chaveRetoma(QStringLiteral("12345"))), QStringLiteral("default:12345"));
    }

    void perfilDoServico() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Uses the simulator's own profile setting instead of a scripted body. Asking for the key
        // is enough to trigger the single config request; perfilAtivo need not be called first.
        a.sim->servico().definirPerfil(QStringLiteral("ana"), QStringLiteral("kids"));
        QCOMPARE(esperar(Gateway::chaveRetoma(QStringLiteral("7"))), QStringLiteral("kids:7"));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/config")).size(), 1);
    }

    void posicao_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<qint64>("esperado");  // 0: none
        // The threshold is exclusive: 10000 gives no position, 10001 is the first that resumes.
        QTest::newRow("10000 nao chega") << j("{'positionMs':10000}") << qint64(0);
        QTest::newRow("10001 retoma") << j("{'positionMs':10001}") << qint64(10001);
        QTest::newRow("texto de digitos") << j("{'positionMs':'734000'}") << qint64(734000);
        QTest::newRow("texto com brancos") << j("{'positionMs':' 734000 '}") << qint64(734000);
        // This is 2^53 + 1, which a double cannot hold: going through one would give
        // 9007199254740992 and fail the comparison.
        QTest::newRow("grande") << j("{'positionMs':9007199254740993}") << qint64(9007199254740993);
        // Well above the threshold, yet rejected: a fraction is neither rounded nor cut to 20000.
        QTest::newRow("com fracao") << j("{'positionMs':20000.5}") << qint64(0);
        QTest::newRow("negativo") << j("{'positionMs':-50000}") << qint64(0);
        QTest::newRow("nulo") << j("{'positionMs':null}") << qint64(0);
        QTest::newRow("ausente") << j("{'durationMs':90000}") << qint64(0);
        QTest::newRow("booleano") << j("{'positionMs':true}") << qint64(0);
        QTest::newRow("lista") << j("[{'positionMs':50000}]") << qint64(0);
        QTest::newRow("nao e json") << QByteArray("50000x") << qint64(0);
    }
    void posicao() {
        QFETCH(QByteArray, corpo);
        QFETCH(qint64, esperado);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/resume"), sim::Resposta{.corpo = corpo});
        const auto p = esperar(Gateway::retomaDe(QStringLiteral("12345")));
        QCOMPARE(p.value_or(0), esperado);
        // Checked apart from the value, because value_or(0) alone could not tell an empty result
        // from one that holds 0.
        QCOMPARE(p.has_value(), esperado > 0);
    }

    void chaveCodificadaComoComponente_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("query");
        // The colon between profile and id is encoded too, so "default:12345" travels as
        // default%3A12345.
        QTest::newRow("12345") << "12345"
                               << "id=default%3A12345";
        // A blank becomes %20 rather than a plus, and a real plus becomes %2B, so the two cannot
        // be confused when decoded.
        QTest::newRow("espaco e mais") << "a b+c"
                                       << "id=default%3Aa%20b%2Bc";
        QTest::newRow("reservados") << "x/y?z=1&w#"
                                    << "id=default%3Ax%2Fy%3Fz%3D1%26w%23";
        QTest::newRow("nao reservados ficam") << "A-z_0.9!~*'()"
                                              << "id=default%3AA-z_0.9!~*'()";
        // Encoding works on UTF-8 bytes: the single character é becomes the two escapes %C3%A9.
        QTest::newRow("acentos em utf-8") << "série"
                                          << "id=default%3As%C3%A9rie";
    }
    void chaveCodificadaComoComponente() {
        QFETCH(QString, id);
        QFETCH(QString, query);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        esperar(Gateway::retomaDe(id));
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/resume"));
        QCOMPARE(pedidos.size(), 1);
        // Compares the query as sent, then the decoded parameter, so both the exact escapes and
        // the round trip back to the original id are covered.
        QCOMPARE(pedidos[0].query, query);
        QCOMPARE(pedidos[0].parametro(QStringLiteral("id")), QStringLiteral("default:") + id);
    }

    void guardar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Nothing at all for a position of 0, not even the profile.
        esperar(Gateway::guardarRetoma(QStringLiteral("12345"), 0, 5400000));
        // Negative positions are dropped the same way as 0; the duration, valid in both calls,
        // makes no difference.
        esperar(Gateway::guardarRetoma(QStringLiteral("12345"), -5, 5400000));
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/resume")).isEmpty());
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/config")).isEmpty());

        esperar(Gateway::guardarRetoma(QStringLiteral("12345"), 734000, 5400000));
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/resume"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].metodo, QStringLiteral("POST"));
        QVERIFY(pedidos[0].cabecalho(QStringLiteral("Content-Type")).startsWith(QLatin1String("application/json")));
        // The comparison is byte for byte, so field order and the lack of spaces matter. The key
        // keeps its plain colon here, since percent-encoding applies only to the query.
        QCOMPARE(pedidos[0].corpo, QByteArray(R"({"id":"default:12345","positionMs":734000,"durationMs":5400000})"));
        // The service kept it: reading it back resumes there.
        QCOMPARE(esperar(Gateway::retomaDe(QStringLiteral("12345"))), std::optional<qint64>(734000));
        // An id that was never saved yields no position, even though another one is now stored for
        // the same profile.
        QCOMPARE(esperar(Gateway::retomaDe(QStringLiteral("99"))), std::nullopt);
    }

    void guardarFalhaEmSilencio() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // The script covers the whole path, so the save and the read after it both get the 500.
        a.sim->roteiro(QStringLiteral("/api/v1/resume"), sim::Resposta{.status = 500});
        // The position is above 0, so this save is not skipped like those in guardar; awaiting it
        // must simply finish despite the error.
        esperar(Gateway::guardarRetoma(QStringLiteral("1"), 20000, 60000));
        QCOMPARE(esperar(Gateway::retomaDe(QStringLiteral("1"))), std::nullopt);
    }
};

QTEST_MAIN(RetomaTest)
#include "retoma_test.moc"
