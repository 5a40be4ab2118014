// The device serial, the machine identifier, the panel hello and the session
// requests, through real files in a temporary HOME and the simulator.
#include "ambiente.h"
#include "gateway/definicoes_vpn.h"
#include "gateway/identificador_hardware.h"
#include "gateway/sessao_estado.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace velora;
using namespace velora::teste;

// Drives the gateway's coroutines to completion with esperar() and checks their results, the files
// they leave and the requests the simulator recorded. Nearly every test builds an Ambiente first,
// then seeds files, accounts or scripted replies, and only then calls Gateway, because the gateway
// reads that state during the call. Token, account name and VPN settings belong to the process
// rather than to a test object, so tests preset them through TesteGateway. Events are sent without
// being awaited, which is why they are polled for instead of checked at once.
class DispositivoTest : public QObject {
    Q_OBJECT
private slots:
    // Qt runs snGuardado() once per row. The first row shows the clean-up: spaces and the line end
    // are dropped and letters raised, so "  mac-1111-2222-aaaa \n" gives "MAC-1111-2222-AAAA".
    void snGuardado_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("esperado");  // empty: derived from the hardware
        QTest::newRow("minusculas e espacos")
            << QByteArray("  mac-1111-2222-aaaa \n") << QStringLiteral("MAC-1111-2222-AAAA");
        // Both prefixes are accepted and kept as stored; a WIN serial is not rewritten to MAC.
        QTest::newRow("prefixo WIN") << QByteArray("WIN-1111-2222-3333") << QStringLiteral("WIN-1111-2222-3333");
        // The first group has three characters instead of four, which is enough to reject the
        // whole serial; it is not padded.
        QTest::newRow("grupo curto") << QByteArray("MAC-111-2222-3333") << QString();
        // The leading bytes are not valid UTF-8, so this also covers a file that cannot be decoded
        // as text.
        QTest::newRow("lixo") << QByteArray("\xff\xfe garbage") << QString();
        QTest::newRow("vazio") << QByteArray() << QString();
    }
    void snGuardado() {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, esperado);
        Ambiente a;
        // The file has to be in place before deviceSn() runs. In the rejected rows the call both
        // returns the hardware serial and overwrites this content.
        a.escrever(QStringLiteral("sn.txt"), conteudo);
        const QString sn = esperar(Gateway::deviceSn());
        QCOMPARE(sn, esperado.isEmpty() ? kSnHardware : esperado);
        // An invalid file is replaced by the hardware serial, with no line end.
        if (esperado.isEmpty()) QCOMPARE(a.ler(QStringLiteral("sn.txt")), kSnHardware.toUtf8());
    }

    // The serial takes the identifier's first twelve digits, dashes dropped and letters raised, in
    // groups of four: 0a1b2c3d-4e5f-... becomes 0A1B, 2C3D, 4E5F, and the rest is ignored.
    void serialDoIdentificador_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("serial");
        QTest::newRow("uuid") << QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9")
                              << QStringLiteral("MAC-0A1B-2C3D-4E5F");
        // An incomplete group is replaced whole, not padded: "abcd12" splits into "abcd" and "12",
        // and the "12" becomes 0000 rather than 1200.
        QTest::newRow("curto") << QStringLiteral("abcd12") << QStringLiteral("MAC-ABCD-0000-0000");
        QTest::newRow("vazio") << QString() << QStringLiteral("MAC-0000-0000-0000");
    }
    void serialDoIdentificador() {
        QFETCH(QString, id);
        QFETCH(QString, serial);
        QCOMPARE(Gateway::serialDeId(id), serial);
    }

    // Without a hardware identifier the fallback file is made once, with 32
    // random hex digits, and reused afterwards.
    void machineIdDeReserva() {
        Ambiente a;
        // Replaces the hardware lookup with one that finds nothing, which forces machineId() onto
        // its fallback file.
        TesteGateway::definirFonteHardware([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        const QString primeiro = esperar(Gateway::machineId());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(primeiro).hasMatch());
        QCOMPARE(a.ler(QStringLiteral("machine-id.txt")), primeiro.toUtf8());
        // Random digits would differ on a second draw, so equality shows that the first value was
        // kept.
        QCOMPARE(esperar(Gateway::machineId()), primeiro);
        // Changing the file between calls proves that it is read again and not answered from
        // memory. The hand-written value also shows the clean-up: outer spaces and the line end
        // go, and capitals become lower case.
        a.escrever(QStringLiteral("machine-id.txt"), " ABCDEF0123456789ABCDEF0123456789\n");
        QCOMPARE(esperar(Gateway::machineId()), QStringLiteral("abcdef0123456789abcdef0123456789"));
    }

    // Nowhere to write: the host name's SHA-256, nothing stored.
    void machineIdSemOndeGuardar() {
        Ambiente a;
        // An ordinary file named .local makes it impossible to create any folder below that path,
        // so the fallback file cannot be written. Opening it would fail if the folder already
        // existed, hence the check on the next line.
        QFile bloqueio(a.casa.path() + QStringLiteral("/.local"));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));  // a file where the folder should go
        bloqueio.close();
        TesteGateway::definirFonteHardware([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        // The result here is the full digest, 64 hex digits, not the 32 of the stored fallback, so
        // callers cannot assume one fixed length.
        QCOMPARE(
            esperar(Gateway::machineId()),
            QString::fromLatin1(
                QCryptographicHash::hash(QHostInfo::localHostName().toUtf8(), QCryptographicHash::Sha256).toHex()));
    }

    // The candidate paths are tried in order and the first usable identifier wins. A missing file
    // and one holding only zeros are both passed over, so the third path answers, lowered and
    // without its line end.
    void identificadorLinux() {
        QTemporaryDir d;
        const QString zeros = d.filePath(QStringLiteral("zeros")), mid = d.filePath(QStringLiteral("mid"));
        QFile f1(zeros);
        f1.open(QIODevice::WriteOnly);
        f1.write("00000000-0000-0000-0000-000000000000\n");
        // Closing flushes the buffered text to disk; the reader opens the file by path and could
        // otherwise find it empty.
        f1.close();
        QFile f2(mid);
        f2.open(QIODevice::WriteOnly);
        f2.write("3D1219C7C4C5404AAA1F6D2A48ADFDA4\n");
        f2.close();
        const QStringList caminhos = {d.filePath(QStringLiteral("nao-existe")), zeros, mid};
        QCOMPARE(esperar(IdentificadorHardware::ler(caminhos)),
                 std::optional<QString>(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4")));
        // With no usable candidate left the result is nullopt, not the zeros themselves, which
        // would give many machines the same identity.
        QCOMPARE(esperar(IdentificadorHardware::ler({zeros})), std::nullopt);
    }

    // A stored serial the panel does not know, while the hardware one is known:
    // the serial is recovered, stored, and reported.
    void recuperacaoDoSerialPor404() {
        Ambiente a;
        a.escrever(QStringLiteral("sn.txt"), "MAC-9999-9999-9999");
        // Only the hardware serial is registered, so the hello with the stored 9999 serial is
        // refused and the one with the hardware serial succeeds.
        a.contaComDispositivo(kSnHardware);
        QVERIFY(esperar(Gateway::connect(false)).ok());
        QCOMPARE(a.ler(QStringLiteral("sn.txt")), kSnHardware.toUtf8());
        // The copy in memory has to follow the file, or later requests would still carry the old
        // serial.
        QCOMPARE(Gateway::sn(), std::optional<QString>(kSnHardware));
        // connect() does not wait for the event to be delivered, so the count is polled until it
        // arrives.
        QTRY_COMPARE(a.sim->servico().eventos().size(), 1);
        const QJsonObject ev = a.sim->servico().eventos().first();
        QCOMPARE(ev.value(QStringLiteral("type")).toString(), QStringLiteral("sn_recuperado"));
        const QJsonObject dados = ev.value(QStringLiteral("data")).toObject();
        QCOMPARE(dados.value(QStringLiteral("de")).toString(), QStringLiteral("MAC-9999-9999-9999"));
        QCOMPARE(dados.value(QStringLiteral("para")).toString(), kSnHardware);
        // Gives a late second event time to arrive; checking at once would pass even if one were
        // on its way.
        QTest::qWait(50);
        QCOMPARE(a.sim->servico().eventos().size(), 1);  // no "app_open": the hello was silent
    }

    // Three reasons for recovery to fail. The hardware serial may be unknown too; it may equal the
    // stored one, so asking again is pointless; or the identifier may be too short. "abcd" would
    // yield MAC-ABCD-0000-0000, mostly filler, and is never sent.
    void hello404SemRecuperacao_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("idHardware");
        QTest::newRow("hardware desconhecido") << QStringLiteral("MAC-9999-9999-9999") << kIdHardware;
        QTest::newRow("mesmo serial") << kSnHardware << kIdHardware;
        QTest::newRow("hardware curto") << QStringLiteral("MAC-9999-9999-9999") << QStringLiteral("abcd");
    }
    void hello404SemRecuperacao() {
        QFETCH(QString, guardado);
        QFETCH(QString, idHardware);
        // No account is added, so the simulator knows no serial at all and every hello is refused.
        Ambiente a;
        a.escrever(QStringLiteral("sn.txt"), guardado.toUtf8());
        // The captured string lives in the closure and not in the coroutine frame, so the closure
        // must outlive any call that is still suspended.
        TesteGateway::definirFonteHardware(
            [idHardware]() -> QCoro::Task<std::optional<QString>> { co_return idHardware; });
        const auto r = esperar(Gateway::connect(false));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::PrecisaLogin);
        // A failed recovery must leave the stored serial as it was; only a serial the panel
        // accepted may replace it.
        QCOMPARE(a.ler(QStringLiteral("sn.txt")), guardado.toUtf8());
        // Only "hardware desconhecido" asks the panel about the hardware serial.
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/pc/hello")).size(),
                 QTest::currentDataTag() == QByteArray("hardware desconhecido") ? 2 : 1);
    }

    // "antes" in the expected columns means that the earlier value was kept. Voucher and mode are
    // taken only when "active" is a real JSON true; otherwise the settings are just marked
    // inactive.
    void campoVpnDoHello_data() {
        QTest::addColumn<QByteArray>("vpn");
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("modo");
        // The voucher arrives as a JSON number and is stored as text, 12345 becoming "12345".
        QTest::newRow("ativa") << QByteArray(R"({"active":true,"voucher":12345,"mode":"always"})") << true
                               << QStringLiteral("12345") << QStringLiteral("always");
        // Once active, missing details do not keep their earlier values: a null voucher clears it
        // and an absent mode becomes "auto".
        QTest::newRow("ativa sem campos")
            << QByteArray(R"({"active":true,"voucher":null})") << true << QString() << QStringLiteral("auto");
        // The text "true" is not a boolean, so it counts as inactive and the voucher "v" beside it
        // is ignored.
        QTest::newRow("active em texto") << QByteArray(R"({"active":"true","voucher":"v"})") << false
                                         << QStringLiteral("antes") << QStringLiteral("antes");
        QTest::newRow("nao objeto") << QByteArray(R"([true])") << false << QStringLiteral("antes")
                                    << QStringLiteral("antes");
        QTest::newRow("ausente") << QByteArray() << false << QStringLiteral("antes") << QStringLiteral("antes");
    }
    void campoVpnDoHello() {
        QFETCH(QByteArray, vpn);
        QFETCH(bool, ativa);
        QFETCH(QString, voucher);
        QFETCH(QString, modo);
        Ambiente a;
        // Presetting "antes" tells a kept value from a cleared one. Leaving ativa unset makes even
        // an inactive answer a change, from nullopt to false, so one signal is due in every row.
        TesteGateway::definirVpn(
            {.ativa = std::nullopt, .voucher = QStringLiteral("antes"), .modo = QStringLiteral("antes")});
        // An empty row leaves the member out altogether: the body is then {"token":"t"}.
        const QByteArray corpo = "{\"token\":\"t\"" + (vpn.isEmpty() ? QByteArray() : ",\"vpn\":" + vpn) + "}";
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.corpo = corpo});
        // Created after the preset, so it counts only what the hello causes.
        QSignalSpy mudou(VpnDoPainel::instancia(), &VpnDoPainel::mudou);
        QVERIFY(esperar(Gateway::connect(true)).ok());
        QCOMPARE(Gateway::definicoesVpn().ativa, std::optional<bool>(ativa));
        QCOMPARE(Gateway::definicoesVpn().voucher.value_or(QString()), voucher);
        QCOMPARE(Gateway::definicoesVpn().modo.value_or(QString()), modo);
        QCOMPARE(Gateway::nomeConta(), std::optional<QString>(QStringLiteral("Velora")));  // no "name"
        // Observers hear of the new settings once, with the value itself; the
        // same answer again (a silent hello) changes nothing and says nothing.
        QCOMPARE(mudou.size(), 1);
        // The first emission's first argument; it has to match what the getter returns.
        QCOMPARE(mudou.at(0).at(0).value<DefinicoesVpn>(), Gateway::definicoesVpn());
        QVERIFY(esperar(Gateway::connect(true)).ok());
        QCOMPARE(mudou.size(), 1);
    }

    // Every answer of the hello: its failure kind and text, or a session. The
    // "brand" member, whatever it holds, is handed to the brand step.
    void respostasDoHello_data() {
        // Failure kinds travel as plain integers so that -1 can stand for success in the same
        // column.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("tipo");  // -1: succeeds
        QTest::addColumn<QString>("resultado");
        const int estado = int(Falha::Tipo::Estado), formato = int(Falha::Tipo::Formato);
        QTest::newRow("500") << 500 << QByteArray("{}") << estado << QStringLiteral("O painel respondeu 500.");
        // The empty body is not valid JSON, yet the failure is Estado: the status is judged before
        // the body is parsed.
        QTest::newRow("403") << 403 << QByteArray("") << estado << QStringLiteral("O painel respondeu 403.");
        // A list is valid JSON but not an object, so it ends in the same Formato failure as the
        // truncated body.
        QTest::newRow("lista") << 200 << QByteArray("[]") << formato
                               << QStringLiteral("Sem ligação ao painel (resposta inválida do painel).");
        QTest::newRow("truncado") << 200 << QByteArray("{\"token\":") << formato
                                  << QStringLiteral("Sem ligação ao painel (resposta inválida do painel).");
        QTest::newRow("com brand") << 200 << QByteArray(R"({"token":"t","name":"Ana","brand":{"name":"Marca","v":3}})")
                                   << -1 << QString();
        QTest::newRow("brand nulo") << 200 << QByteArray(R"({"token":"t","brand":null})") << -1 << QString();
        QTest::newRow("brand texto") << 200 << QByteArray(R"({"token":"t","brand":"x"})") << -1 << QString();
    }
    void respostasDoHello() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(int, tipo);
        QFETCH(QString, resultado);
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.status = status, .corpo = corpo});
        const auto r = esperar(Gateway::connect(false));
        if (tipo < 0) {
            // The conditional keeps erro() from being called on a successful result.
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.erro()));
            QCOMPARE(Gateway::token(), std::optional<QString>(QStringLiteral("t")));
            return;
        }
        QVERIFY(!r.ok());
        QCOMPARE(int(r.tipo()), tipo);
        QCOMPARE(r.erro(), resultado);
        if (r.tipo() == Falha::Tipo::Estado) QCOMPARE(r.falha().status, status);
    }

    // A 200 answer without a token, or with an empty one, gives no session:
    // nothing goes out afterwards with a bare "Bearer ".
    void tokenAusenteOuVazioNaoESessao_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("hello sem token") << QStringLiteral("/api/v1/pc/hello") << QByteArray(R"({"name":"Ana"})");
        QTest::newRow("hello token vazio")
            << QStringLiteral("/api/v1/pc/hello") << QByteArray(R"({"token":"","name":"Ana"})");
        QTest::newRow("hello token nulo") << QStringLiteral("/api/v1/pc/hello") << QByteArray(R"({"token":null})");
        QTest::newRow("login sem token") << QStringLiteral("/api/v1/pc/login") << QByteArray(R"({"name":"Ana"})");
        QTest::newRow("login token vazio") << QStringLiteral("/api/v1/pc/login") << QByteArray(R"({"token":""})");
    }
    void tokenAusenteOuVazioNaoESessao() {
        QFETCH(QString, caminho);
        QFETCH(QByteArray, corpo);
        Ambiente a;
        // Starting from an old token shows that a tokenless answer removes the session instead of
        // leaving the previous one in use.
        TesteGateway::definirToken(QStringLiteral("anterior"));
        // Connected after the old token is set, so the single signal expected below is the loss of
        // the session.
        QSignalSpy sessao(Sessao::instancia(), &Sessao::temSessaoChanged);
        // Both paths get the same body; the row's path only chooses which call is made.
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.corpo = corpo});
        a.sim->roteiro(QStringLiteral("/api/v1/pc/login"), sim::Resposta{.corpo = corpo});
        if (caminho.endsWith(QStringLiteral("login"))) {
            QVERIFY(esperar(Gateway::login(QStringLiteral("ana"), QStringLiteral("x"))).ok());
        } else {
            // The call still reports ok(), as login does above: the panel answered properly.
            // Callers must look at the token, not at ok(), to know whether a session exists.
            QVERIFY(esperar(Gateway::connect(false)).ok());
        }
        QVERIFY(!Gateway::token());
        QVERIFY(!Sessao::instancia()->temSessao());
        QCOMPARE(sessao.count(), 1);
        QCOMPARE(esperar(Gateway::heartbeat(false)), false);
        esperar(Gateway::releaseSession());
        esperar(Gateway::event(QStringLiteral("play"), {}));
        QTest::qWait(0);  // the hello's own "app_open" is started, not awaited
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/heartbeat")).isEmpty());
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/release")).isEmpty());
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/event")).isEmpty());
    }

    void helloReportaAppOpen() {
        Ambiente a;
        a.contaComDispositivo();
        QVERIFY(esperar(Gateway::connect(false)).ok());
        QCOMPARE(Gateway::nomeConta(), std::optional<QString>(QStringLiteral("Ana Lima")));
        QTRY_COMPARE(a.sim->servico().eventos().size(), 1);
        const QJsonObject ev = a.sim->servico().eventos().first();
        QCOMPARE(ev.value(QStringLiteral("type")).toString(), QStringLiteral("app_open"));
        const QJsonObject dados = ev.value(QStringLiteral("data")).toObject();
        QCOMPARE(dados.value(QStringLiteral("sn")).toString(), kSnHardware);
        // Compared as a JSON value because toBool() would also give false for a missing member.
        QCOMPARE(dados.value(QStringLiteral("vpn")), QJsonValue(false));
        QCOMPARE(dados.value(QStringLiteral("os")).toString(), QStringLiteral("macos"));
    }

    // Credentials with "&", "=" and spaces keep the query at four parameters.
    void loginCodificaETextos() {
        Ambiente a;
        a.sim->servico().adicionarConta(QStringLiteral("a&b=c d"), QStringLiteral("p&q=r s+"), QStringLiteral("X"));
        // Set beforehand to show that only an accepted login removes the flag.
        a.escrever(QStringLiteral("logout.flag"), "1");
        const auto recusado = esperar(Gateway::login(QStringLiteral("a&b=c d"), QStringLiteral("errada")));
        QVERIFY(!recusado.ok());
        QCOMPARE(recusado.tipo(), Falha::Tipo::Estado);
        QCOMPARE(recusado.erro(), QStringLiteral("Utilizador ou password errados."));
        QVERIFY(Gateway::forcedLogout());  // a refused login leaves the flag alone
        QVERIFY(esperar(Gateway::login(QStringLiteral("a&b=c d"), QStringLiteral("p&q=r s+"))).ok());
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/pc/login"));
        // Pins order and encoding: "&" becomes %26, "=" becomes %3D, a space becomes "+", and so a
        // real "+" must become %2B or it would be read back as a space.
        QCOMPARE(
            pedidos.last().query,
            QStringLiteral("device_id=MAC-0A1B-2C3D-4E5F&username=a%26b%3Dc+d&password=p%26q%3Dr+s%2B&platform=macos"));
        // Unescaped, "a&b=c d" would break at the "&" and add a parameter named b, giving more
        // than four.
        QCOMPARE(pedidos.last().parametros().size(), 4);
        QVERIFY(!Gateway::forcedLogout());
        QVERIFY(Gateway::token() && !Gateway::token()->isEmpty());
        // Searches all events by type, since the login event is not awaited and need not be the
        // only one.
        QTRY_VERIFY(std::any_of(
            a.sim->servico().eventos().cbegin(), a.sim->servico().eventos().cend(),
            [](const QJsonObject& e) { return e.value(QStringLiteral("type")) == QStringLiteral("login"); }));

        // The scripted reply takes the place of the account check. A 503 gets the general status
        // text, not the one about wrong credentials.
        a.sim->roteiro(QStringLiteral("/api/v1/pc/login"), sim::Resposta{.status = 503, .corpo = "{}"});
        const auto indisponivel = esperar(Gateway::login(QStringLiteral("x"), QStringLiteral("y")));
        QVERIFY(!indisponivel.ok());
        QCOMPARE(indisponivel.tipo(), Falha::Tipo::Estado);
        QCOMPARE(indisponivel.erro(), QStringLiteral("O painel respondeu 503."));

        a.sim->roteiro(QStringLiteral("/api/v1/pc/login"), sim::Resposta{.corpo = "[1]"});
        const auto invalido = esperar(Gateway::login(QStringLiteral("x"), QStringLiteral("y")));
        QCOMPARE(invalido.tipo(), Falha::Tipo::Formato);
        QCOMPARE(invalido.erro(), QStringLiteral("Sem ligação ao painel (resposta inválida do painel)."));
    }

    // The flag survives restarts (it is a file) and clears the token.
    void logoutForcado() {
        Ambiente a;
        TesteGateway::definirToken(QStringLiteral("t"));
        TesteGateway::definirNomeConta(QStringLiteral("Ana"));
        Gateway::setForcedLogout(true);
        QCOMPARE(a.ler(QStringLiteral("logout.flag")), QByteArray("1"));
        QVERIFY(!Gateway::token());
        // Only the token goes; the account name outlives the forced logout.
        QCOMPARE(Gateway::nomeConta(), std::optional<QString>(QStringLiteral("Ana")));
        QVERIFY(Gateway::forcedLogout());
        Gateway::setForcedLogout(false);
        QVERIFY(!Gateway::forcedLogout());
        Gateway::setForcedLogout(false);  // twice is harmless
    }

    void semTokenNadaEEnviado() {
        Ambiente a;
        QCOMPARE(esperar(Gateway::heartbeat(false)), false);
        esperar(Gateway::releaseSession());
        esperar(Gateway::event(QStringLiteral("play"), {}));
        // The whole request log is checked, not single paths, so a request of any kind would fail
        // the test.
        QVERIFY(a.sim->registo().isEmpty());
    }

    // Only a JSON true inside an object counts as a conflict; text, a list around the object and
    // unreadable bodies all mean no conflict.
    void respostasDoHeartbeat_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("conflito");
        QTest::newRow("verdadeiro") << QByteArray(R"({"conflict":true})") << true;
        QTest::newRow("texto true") << QByteArray(R"({"conflict":"true"})") << false;
        QTest::newRow("lista") << QByteArray(R"([{"conflict":true}])") << false;
        QTest::newRow("nao json") << QByteArray("oops") << false;
    }
    void respostasDoHeartbeat() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, conflito);
        Ambiente a;
        // The token of the registered account is set directly, which avoids a hello before the
        // heartbeat.
        TesteGateway::definirToken(a.contaComDispositivo());
        // Every row answers 409, so the differing results can come only from the body, never from
        // the status.
        a.sim->roteiro(QStringLiteral("/api/v1/heartbeat"), sim::Resposta{.status = 409, .corpo = corpo});
        QCOMPARE(esperar(Gateway::heartbeat(false)), conflito);
    }

    // Names are trimmed first; a blank one and "Velora PC" both show as "Velora".
    void contaVisivel_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("visivel");
        QTest::newRow("aparada") << QStringLiteral("  Ana Lima ") << QStringLiteral("Ana Lima");
        QTest::newRow("Velora PC") << QStringLiteral("Velora PC") << QStringLiteral("Velora");
        QTest::newRow("Velora") << QStringLiteral("Velora") << QStringLiteral("Velora");
        QTest::newRow("em branco") << QStringLiteral("   ") << QStringLiteral("Velora");
    }
    void contaVisivel() {
        QFETCH(QString, nome);
        QFETCH(QString, visivel);
        TesteGateway::definirNomeConta(nome);
        QCOMPARE(Gateway::contaVisivel(), visivel);
        // The name is shared by the whole process, so it is cleared here to keep it out of later
        // tests.
        TesteGateway::definirNomeConta(std::nullopt);
    }
};

// Runs with a core application only: there is an event loop for the coroutines and timers, but no
// display is needed. The .moc include below is required because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(DispositivoTest)
#include "dispositivo_test.moc"
