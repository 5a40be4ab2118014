// The gateway simulator as the app's tests use it: real TLS on 127.0.0.1,
// the gateway's checks, scripted answers, the request log, accounts, devices,
// sessions and the demo registry on disk.

#include "cliente_teste.h"

#include "sim/marcacao.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificateExtension>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace velora;
using sim::Pedido;
using sim::Resposta;
using sim::Simulador;
using teste::ClienteTeste;

namespace {

// The second that the simulator's clock shows at the start of each test. Signatures are made for
// this same second, so whether they count as fresh does not depend on the machine's clock.
constexpr qint64 kAgora = 1700000000;
const QByteArray kSnA = "MAC-0A1B-2C3D-4E5F";
const QByteArray kSnB = "MAC-1111-2222-3333";

// A body that is not JSON, or whose top level is a list, gives an empty object. Lookups in it then
// give empty values, so a comparison fails instead of crashing.
QJsonObject objeto(const QByteArray& corpo) { return QJsonDocument::fromJson(corpo).object(); }

// The result serves both as the address sent and as the text signed, so parameter order and
// encoding must be the same in both uses. The serial numbers above hold just letters, digits and
// hyphens and need no encoding.
QByteArray helloDe(const QByteArray& sn) { return "/api/v1/pc/hello?device_id=" + sn + "&platform=macos"; }

}  // namespace

// Each test, and each row of a data-driven test, gets a new simulator and client from init(), so
// accounts, scripts, sessions and the request log do not carry over. Tests set up accounts
// directly through servico() and then check what comes back over HTTPS.
class TestSim : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulador> sim;
    // Declared after the simulator it is built from, so it is also destroyed first if cleanup()
    // has not already done so.
    std::unique_ptr<ClienteTeste> cliente;
    // Tests write this while the simulator's clock callback reads it. Being atomic, it can be read
    // from another thread without a data race.
    std::atomic<qint64> agora{kAgora};

private slots:
    // Qt Test calls this before every test function and every data row. The clock is put back
    // because heartbeatConflitoETomada() moves it.
    void init() {
        agora = kAgora;
        sim = std::make_unique<Simulador>();
        // The callback captures this and reads agora at each call, so a later assignment to agora
        // moves the simulator's time at once. It is set before iniciar() so that no request is
        // judged by another clock.
        sim->definirRelogio([this] { return agora.load(); });
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        cliente = std::make_unique<ClienteTeste>(*sim);
    }
    // The client goes first, while the simulator it was built from still exists.
    void cleanup() {
        cliente.reset();
        sim.reset();
    }

    // Markup mode: the texts the app shows carry a picture at the watched host
    // in bold tags (the guide's still in Base64); ids, addresses and states are
    // left usable; the watched host answers 404 and keeps what reached it.
    void marcacaoNosTextos() {
        // Markup is an option of the constructor, so the simulator made by init() has to be
        // replaced. The client goes before it, and the new simulator needs its clock and its start
        // again.
        cliente.reset();
        sim = std::make_unique<Simulador>(Simulador::Opcoes{.marcacao = true});
        sim->definirRelogio([this] { return agora.load(); });
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        cliente = std::make_unique<ClienteTeste>(*sim);
        const QString endereco = sim->urlMarcacao();
        QVERIFY(endereco.startsWith("http://127.0.0.1:"));
        // Expected texts come from the same marcar() function, so the comparisons below check
        // which fields are marked and with which address, not the exact form of the markup.
        const auto marcado = [&](const QString& t) { return sim::marcacao::marcar(t, endereco); };
        // Marking an empty text leaves the opening part followed directly by "</b>"; dropping
        // those 4 characters gives the prefix. It checks the texts whose plain wording this test
        // does not know.
        const QString inicio = marcado(QString()).chopped(4);  // before the text: the picture and <b>
        sim->servico().adicionarConta("ana", "pw", "Ana Lima");
        sim->servico().definirMarca("ana", QJsonObject{{"name", "Marca"}, {"accent", "#33AA55"}});
        const QString token = sim->servico().registarDispositivo(QString::fromLatin1(kSnA), "ana");

        // The device was registered directly above, without a login, so a correctly signed hello
        // already finds its account.
        const QJsonObject h = objeto(cliente->get(helloDe(kSnA), cliente->assinados(helloDe(kSnA), kAgora)).corpo);
        QCOMPARE(h.value("name").toString(), marcado("Ana Lima"));
        QCOMPARE(h.value("brand").toObject().value("name").toString(), marcado("Marca"));
        // The accent has to remain a plain colour value, although it sits in the same object as
        // the marked brand name.
        QCOMPARE(h.value("brand").toObject().value("accent").toString(), "#33AA55");
        QVERIFY(!h.value("token").toString().contains('<'));

        // Returns the whole document because the actions differ in shape: the lists of films and
        // categories are arrays, while the guide is an object with its list inside.
        const auto xt = [&](const QByteArray& q) {
            return QJsonDocument::fromJson(cliente->get("/api/v1/xt?" + q, cliente->sessao(token)).corpo);
        };
        // The test relies on film 20001 being the first in the list: both the title and the id
        // below are compared with that number.
        const QJsonObject filme = xt("action=get_vod_streams").array().first().toObject();
        QCOMPARE(filme.value("name").toString(), marcado(sim->catalogo().titulo("movie", 20001)));
        QCOMPARE(filme.value("stream_id").toInt(), 20001);
        QVERIFY(filme.value("vl_url").toString().startsWith("https://127.0.0.1:"));
        const QJsonObject categoria = xt("action=get_live_categories").array().first().toObject();
        QVERIFY(categoria.value("category_name").toString().startsWith(inicio));
        QCOMPARE(categoria.value("category_id").toString(), "1");
        const QString canal = QString::number(sim->catalogo().canais().first().id);
        const QJsonArray guia =
            xt("action=get_simple_data_table&stream_id=" + canal.toUtf8()).object().value("epg_listings").toArray();
        QVERIFY(!guia.isEmpty());
        // The prefix cannot be seen in the encoded text, so the title is decoded first. This shows
        // that the markup was added before the Base64 step and not around its result.
        const QString titulo =
            QString::fromUtf8(QByteArray::fromBase64(guia.first().toObject().value("title").toString().toLatin1()));
        QVERIFY2(titulo.startsWith(inicio) && titulo.endsWith("</b>"), qPrintable(titulo));

        // Teams, a live minute and the goals; the state stays as it was.
        const QJsonArray jogos =
            objeto(cliente->get("/api/v1/sports?sn=" + kSnA, cliente->chave()).corpo).value("jogos").toArray();
        // Records that at least one game in play was checked. Without it, a list in which no game
        // has a minute would skip the whole loop body and pass.
        bool aJogar = false;
        for (const QJsonValue& v : jogos) {
            const QJsonObject j = v.toObject();
            if (!j.contains("minute")) continue;
            aJogar = true;
            QVERIFY(j.value("minute").toString().startsWith(inicio));
            QVERIFY(!j.value("status").toString().contains('<'));
            QVERIFY(j.value("home").toObject().value("short").toString().startsWith(inicio));
            // The score is compared as text: a marked value is a string, and a JSON number here
            // would give an empty string and fail.
            QVERIFY(j.value("score").toObject().value("h").toString().endsWith("</b>"));
        }
        QVERIFY(aJogar);

        // The watched host.
        QNetworkAccessManager rede;
        // This address is plain HTTP, so an ordinary manager without the simulator's CA or any key
        // header can reach it.
        QNetworkReply* r = rede.get(QNetworkRequest(QUrl(sim->urlMarcacao("/x.png"))));
        // The temporary spy lives until the end of this expression. The reply cannot finish before
        // the spy is connected, because no event loop runs between get() and here.
        QVERIFY(QSignalSpy(r, &QNetworkReply::finished).wait(10000));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        r->deleteLater();
        // The answers above carried the picture's address several times, but nothing here loads
        // them, so this one request is the whole list.
        QCOMPARE(sim->pedidosVigiados().size(), 1);
        QCOMPARE(sim->pedidosVigiados().first().caminho, "/x.png");
    }

    // Signed key headers: key first, then a fresh signature over the raw path and query.
    void chaveEAssinatura_data() {
        // The address sent and the text signed are separate columns so that a row can make them
        // differ.
        QTest::addColumn<QByteArray>("alvo");
        QTest::addColumn<QByteArray>("assinado");  // what the client signs
        QTest::addColumn<qint64>("ts");
        QTest::addColumn<QByteArray>("chave");
        QTest::addColumn<int>("status");

        const QByteArray hello = helloDe(kSnA);
        // Qt Test runs a data function before init(), when there is no simulator to ask for its
        // key, so it is written out here. The rows that expect 200 fail if it is not the key the
        // simulator takes.
        const QByteArray key = "5f1c9a0e7b2d4c6e8f0a1b3c5d7e9f1a2b4c6d8e0f1a3b5c";
        // A user name and password that need encoding: the signature covers the
        // encoded form, and the account is found by the decoded one.
        const QByteArray login =
            "/api/v1/pc/login?device_id=" + kSnA + "&username=ana+s%26a&password=p%C3%A1ss%3D1&platform=macos";
        QTest::newRow("valid") << hello << hello << kAgora << key << 200;
        // The query decodes to user "ana s&a" ("+" is a space, "%26" is "&") and password
        // "páss=1", which is the account that chaveEAssinatura() adds.
        QTest::newRow("encoded login") << login << login << kAgora << key << 200;
        // This text means the same as the address sent, but its bytes differ, and that is enough
        // for a 401.
        QTest::newRow("signed decoded query")
            << login
            << QByteArray("/api/v1/pc/login?device_id=" + kSnA + "&username=ana s&a&password=páss=1&platform=macos")
            << kAgora << key << 401;
        // Leaving out the query makes the signature wrong, so parameters cannot be changed under a
        // signature for the path alone.
        QTest::newRow("signed path only") << hello << QByteArray("/api/v1/pc/hello") << kAgora << key << 401;
        QTest::newRow("other device signed") << hello << helloDe(kSnB) << kAgora << key << 401;
        // The window includes both ends. With the clock at 1700000000, a time of 1699999700 or
        // 1700000300 is accepted, and one second further out on either side is refused.
        QTest::newRow("300 s old") << hello << hello << kAgora - 300 << key << 200;
        QTest::newRow("301 s old") << hello << hello << kAgora - 301 << key << 401;
        QTest::newRow("300 s ahead") << hello << hello << kAgora + 300 << key << 200;
        QTest::newRow("301 s ahead") << hello << hello << kAgora + 301 << key << 401;
        // Same length, with just the first character changed, and a signature that matches the
        // address. A wrong key gives 403, while a missing key gives 401 in the next row.
        QTest::newRow("wrong key") << hello << hello << kAgora << QByteArray("0" + key.mid(1)) << 403;
        // An empty value is a marker for the test body, which then removes the header altogether
        // instead of sending it empty.
        QTest::newRow("no key") << hello << hello << kAgora << QByteArray() << 401;
    }
    void chaveEAssinatura() {
        QFETCH(QByteArray, alvo);
        QFETCH(QByteArray, assinado);
        QFETCH(qint64, ts);
        QFETCH(QByteArray, chave);
        QFETCH(int, status);
        // Account and device exist in every row, so a refusal comes from the headers and not from
        // an unknown device or user.
        sim->servico().adicionarConta("ana s&a", "páss=1", "Ana");
        (void)sim->servico().registarDispositivo(kSnA, "ana s&a");

        // The headers are made for the signed text, but the request below goes to alvo. Position 0
        // must be the key header: if assinados() changed its order, the next line would overwrite
        // another one.
        teste::Cabecalhos h = cliente->assinados(assinado, ts);
        h[0].second = chave;
        if (chave.isEmpty()) h.removeFirst();
        const auto r = cliente->get(alvo, h);
        QCOMPARE(r.status, status);
        // Hello and login both answer with a session token, so a single check covers the accepted
        // rows of both kinds.
        if (status == 200) QVERIFY(!objeto(r.corpo).value("token").toString().isEmpty());
    }

    // The signature used here is correct for kAgora, and each case spoils just the form of the
    // headers. A time or signature that a lenient parser would still read correctly has to be
    // refused.
    void assinaturaMalFormada() {
        sim->servico().adicionarConta("ana", "pw", "Ana");
        (void)sim->servico().registarDispositivo(kSnA, "ana");
        const QByteArray alvo = helloDe(kSnA);
        // Position 2 of the signed headers is the signature. The time "1700000000" written in the
        // cases is kAgora as text, so the signature would match if the form were right.
        const QByteArray sig = cliente->assinados(alvo, kAgora)[2].second;
        const QList<teste::Cabecalhos> casos = {
            {{"X-Api-Key", sim->chave().toUtf8()}},  // no signature
            {{"X-Api-Key", sim->chave().toUtf8()}, {"X-VL-Ts", "1700000000"}, {"X-VL-Sig", sig.toUpper()}},
            {{"X-Api-Key", sim->chave().toUtf8()}, {"X-VL-Ts", "+1700000000"}, {"X-VL-Sig", sig}},
            {{"X-Api-Key", sim->chave().toUtf8()}, {"X-VL-Ts", "1700000000.0"}, {"X-VL-Sig", sig}},
        };
        // The device is registered, so a form that was let through would show up as 200 instead of
        // 401.
        for (const auto& h : casos) QCOMPARE(cliente->get(alvo, h).status, 401);
    }

    void tokenDeSessao_data() {
        QTest::addColumn<QByteArray>("autorizacao");
        QTest::addColumn<bool>("comChave");
        QTest::addColumn<int>("status");
        // "@" stands for the token, which exists only once the test body has registered the
        // device; the body puts it in before sending.
        QTest::newRow("issued token") << QByteArray("Bearer @") << true << 200;
        QTest::newRow("empty bearer") << QByteArray("Bearer ") << true << 401;
        QTest::newRow("unknown token") << QByteArray("Bearer 0123456789abcdef") << true << 401;
        // The right token without the "Bearer " scheme is refused like an unknown one.
        QTest::newRow("no scheme") << QByteArray("@") << true << 401;
        // A valid session does not replace the gateway key: both headers are needed.
        QTest::newRow("token without key") << QByteArray("Bearer @") << false << 401;
    }
    void tokenDeSessao() {
        QFETCH(QByteArray, autorizacao);
        QFETCH(bool, comChave);
        QFETCH(int, status);
        sim->servico().adicionarConta("ana", "pw", "Ana");
        const QString token = sim->servico().registarDispositivo(kSnA, "ana");
        // QByteArray's replace() changes the fetched local copy, so the row's own data is left
        // alone. Rows without "@" go out as they are written.
        teste::Cabecalhos h{{"Authorization", autorizacao.replace('@', token.toUtf8())}};
        if (comChave) h.append({"X-Api-Key", sim->chave().toUtf8()});
        const auto r = cliente->post("/api/v1/heartbeat", h, R"({"takeover":false})");
        QCOMPARE(r.status, status);
    }

    // Follows one device from unknown to logged in. The order matters: hello is tried before any
    // login, and the failed logins come before the successful one, to show that they leave the
    // device unregistered.
    void loginEHello() {
        sim->servico().adicionarConta("ana", "segredo", "Ana Lima");
        const QByteArray hello = helloDe(kSnA);
        // The signature is right and the device is unknown, so the answer is 404. A 401 here would
        // look like a bad signature.
        QCOMPARE(cliente->get(hello, cliente->assinados(hello, kAgora)).status, 404);

        // Builds the address once and signs those same bytes. The values are inserted without
        // encoding, so callers must pass plain letters or text that is already encoded.
        const auto entrar = [&](const QByteArray& utilizador, const QByteArray& password) {
            const QByteArray alvo = "/api/v1/pc/login?device_id=" + kSnA + "&username=" + utilizador +
                                    "&password=" + password + "&platform=macos";
            return cliente->get(alvo, cliente->assinados(alvo, kAgora));
        };
        // A wrong password and an unknown user give the same status.
        QCOMPARE(entrar("ana", "errada").status, 401);
        QCOMPARE(entrar("rui", "segredo").status, 401);
        QVERIFY(!sim->servico().conhece(kSnA));

        const auto login = entrar("ana", "segredo");
        QCOMPARE(login.status, 200);
        const QJsonObject l = objeto(login.corpo);
        QCOMPARE(l.value("name").toString(), "Ana Lima");
        // The login itself ties the device to the account; no separate registration is made in
        // this test.
        QCOMPARE(sim->servico().contaDe(kSnA), "ana");

        const auto r = cliente->get(hello, cliente->assinados(hello, kAgora));
        QCOMPARE(r.status, 200);
        const QJsonObject h = objeto(r.corpo);
        QCOMPARE(h.value("name").toString(), "Ana Lima");
        // An account without a brand has no "brand" key at all, while "vpn" is present even when
        // inactive. Comparing the whole object also catches an extra or missing field.
        QVERIFY(!h.contains("brand"));
        QCOMPARE(h.value("vpn").toObject(), (QJsonObject{{"active", false}, {"voucher", ""}, {"mode", "auto"}}));
        const QString tokenHello = h.value("token").toString();
        QVERIFY(!tokenHello.isEmpty());
        // Hello issues a token of its own instead of repeating the one from the login.
        QVERIFY(tokenHello != l.value("token").toString());
        // The refreshed token works, and so does the one of the login (a request may still carry it).
        for (const QString& t : {tokenHello, l.value("token").toString()})
            QCOMPARE(cliente->post("/api/v1/heartbeat", cliente->sessao(t), R"({"takeover":false})").status, 200);

        sim->servico().definirMarca("ana", QJsonObject{{"name", "Marca"}});
        sim->servico().definirVpn("ana", true, "V-123", "always");
        // Settings changed on the service show in the next hello, without a new login.
        const QJsonObject h2 = objeto(cliente->get(hello, cliente->assinados(hello, kAgora)).corpo);
        QCOMPARE(h2.value("brand").toObject().value("name").toString(), "Marca");
        QCOMPARE(h2.value("vpn").toObject(), (QJsonObject{{"active", true}, {"voucher", "V-123"}, {"mode", "always"}}));
    }

    // One active device per account: a device that has not taken over meets a
    // conflict while another holds the session.
    void heartbeatConflitoETomada() {
        sim->servico().adicionarConta("ana", "pw", "Ana");
        sim->servico().adicionarConta("rui", "pw", "Rui");
        const QString a = sim->servico().registarDispositivo(kSnA, "ana");
        const QString b = sim->servico().registarDispositivo(kSnB, "ana");
        // The third device belongs to another account. It shows that sessions are kept per account
        // and not for the simulator as a whole.
        const QString c = sim->servico().registarDispositivo("MAC-9999-9999-9999", "rui");
        // 1: conflict, 0: none, -1: not a proper answer.
        const auto bater = [&](const QString& token, bool takeover) {
            // The request carries no device id: the token alone tells the simulator which device
            // is beating.
            const auto r = cliente->post("/api/v1/heartbeat", cliente->sessao(token),
                                         QJsonDocument(QJsonObject{{"takeover", takeover}}).toJson());
            const QJsonValue v = objeto(r.corpo).value("conflict");
            // A missing or non-boolean "conflict" gives -1, so a malformed answer cannot pass for
            // "no conflict".
            return r.status == 200 && v.isBool() ? int(v.toBool()) : -1;
        };
        // A failed QCOMPARE returns just from this lambda. The test is marked as failed, but the
        // steps after the call still run.
        const auto libertar = [&](const QString& token) {
            QCOMPARE(cliente->post("/api/v1/release", cliente->sessao(token)).status, 200);
        };

        // Nobody holds the session yet, so a beat without takeover is enough to get it.
        QCOMPARE(bater(a, false), 0);
        QCOMPARE(bater(c, false), 0);  // another account is no conflict
        // The refused beat must not change the holder, which the next line confirms.
        QCOMPARE(bater(b, false), 1);
        QCOMPARE(bater(a, false), 0);  // the holder keeps beating
        QCOMPARE(bater(b, true), 0);   // takeover
        QCOMPARE(sim->servico().dispositivoAtivo("ana"), QString(kSnB));
        QCOMPARE(bater(a, false), 1);
        libertar(a);  // not the holder: changes nothing
        QCOMPARE(bater(a, false), 1);
        libertar(b);
        // Once its holder releases the session, a plain beat takes it again; no takeover is
        // needed.
        QCOMPARE(bater(a, false), 0);

        // A holder that stopped beating loses the session after a while.
        agora = kAgora + sim::Servico::kSessaoExpiraS;
        // The holder's last beat was at kAgora. At exactly kSessaoExpiraS seconds it still holds
        // the session, and one second later another device's plain beat succeeds. The refused beat
        // in between does not renew it.
        QCOMPARE(bater(b, false), 1);
        agora = kAgora + sim::Servico::kSessaoExpiraS + 1;
        QCOMPARE(bater(b, false), 0);

        // A body that cannot be parsed is answered with 400 and not read as a beat without
        // takeover.
        QCOMPARE(cliente->post("/api/v1/heartbeat", cliente->sessao(a), "not json").status, 400);
    }

    // One accepted event and two refused ones are sent, and then the stored list is read from the
    // service.
    void eventos() {
        sim->servico().adicionarConta("ana", "pw", "Ana");
        const QString t = sim->servico().registarDispositivo(kSnA, "ana");
        const QJsonObject dados{{"os", "macos"}, {"appVersion", "0.0.11"}, {"title", "Filme"}, {"viaVpn", false}};
        QCOMPARE(cliente
                     ->post("/api/v1/event", cliente->sessao(t),
                            QJsonDocument(QJsonObject{{"type", "play"}, {"data", dados}}).toJson())
                     .status,
                 200);
        // Valid JSON is not enough: the top level must be an object. The request after it has the
        // gateway key but no session token, hence 401.
        QCOMPARE(cliente->post("/api/v1/event", cliente->sessao(t), "[1,2]").status, 400);
        QCOMPARE(cliente->post("/api/v1/event", cliente->chave(), R"({"type":"x"})").status, 401);

        const QList<QJsonObject> ev = sim->servico().eventos();
        // A size of 1 also shows that neither refused request was stored.
        QCOMPARE(ev.size(), 1);
        // The serial number and the account were not in the request. The simulator adds them from
        // the session token and keeps "data" as it was sent, booleans included.
        QCOMPARE(ev[0], (QJsonObject{{"sn", QString(kSnA)}, {"account", "ana"}, {"type", "play"}, {"data", dados}}));
        sim->servico().limparEventos();
        QVERIFY(sim->servico().eventos().isEmpty());
    }

    void roteiroSubstituiResposta() {
        Resposta r;
        r.status = 503;
        // One Latin-1 byte for "ã", which is not valid UTF-8 here, so any conversion on the way
        // would change the body. The escape ends at "o" because that is not a hexadecimal digit.
        r.corpo = "{\"name\":\"Jo\xe3o\"}";
        r.tipo = "application/json; charset=iso-8859-1";
        r.cabecalhos = {{"X-Extra", "1"}};
        // The script is set for the path alone, and the request below matches it although it has a
        // query.
        sim->roteiro("/api/v1/pc/hello", r);

        const QByteArray alvo = helloDe(kSnA);
        const auto a = cliente->get(alvo, cliente->assinados(alvo, kAgora));
        QCOMPARE(a.status, 503);
        QCOMPARE(a.corpo, r.corpo);
        QCOMPARE(a.cabecalho("Content-Type"), r.tipo);
        QCOMPARE(a.cabecalho("X-Extra"), "1");
        // The path's checks still come first.
        QCOMPARE(cliente->get(alvo, cliente->chave()).status, 401);

        // Unless the script says otherwise; a path the gateway lacks can be scripted too.
        Resposta texto{.status = 200, .corpo = "ol\xe1", .tipo = "text/plain", .verificar = false};
        // With verificar off, a request without any headers gets this answer.
        sim->roteiro("/outro/caminho", texto);
        const auto b = cliente->get("/outro/caminho?q=1", {});
        QCOMPARE(b.status, 200);
        QCOMPARE(b.corpo, texto.corpo);
        QCOMPARE(b.cabecalho("Content-Type"), "text/plain");

        sim->limparRoteiros();
        // No device was registered, so with the scripts gone the ordinary hello answers 404 again
        // instead of 503.
        QCOMPARE(cliente->get(alvo, cliente->assinados(alvo, kAgora)).status, 404);
    }

    // A scripted function answers some requests and lets the others through.
    void roteiroPorPedido() {
        sim->servico().adicionarConta("ana", "pw", "Ana");
        (void)sim->servico().registarDispositivo(kSnA, "ana");
        (void)sim->servico().registarDispositivo(kSnB, "ana");
        // Returning std::nullopt hands the request on to the simulator's ordinary answer. Both
        // devices are registered, so the 404 for the first can only come from this function.
        sim->roteiro("/api/v1/pc/hello", [](const Pedido& p) -> std::optional<Resposta> {
            if (p.parametro("device_id") == QLatin1String(kSnA)) return Resposta::erro(404, "gone");
            return std::nullopt;
        });
        const QByteArray a = helloDe(kSnA), b = helloDe(kSnB);
        QCOMPARE(cliente->get(a, cliente->assinados(a, kAgora)).status, 404);
        const auto rb = cliente->get(b, cliente->assinados(b, kAgora));
        QCOMPARE(rb.status, 200);
        QCOMPARE(objeto(rb.corpo).value("name").toString(), "Ana");
    }

    // A delayed answer must not block the simulator, or the app's parallel requests would wait for
    // each other in tests.
    void atrasoNaoRetemOutrosPedidos() {
        sim->roteiro("/lento", Resposta{.corpo = "{}", .atrasoMs = 400});
        QNetworkReply* lento = cliente->enviar("GET", "/lento", cliente->chave());
        // The log gains its entry when a request arrives, before its answer. Waiting for it
        // ensures that the slow request is already pending when the quick one is sent.
        QTRY_COMPARE(sim->registo().size(), 1);
        QNetworkReply* rapido = cliente->enviar("GET", "/rapido", cliente->chave());
        const auto r = ClienteTeste::esperar(rapido);
        QCOMPARE(r.status, 404);
        // This has to come before waiting for the slow reply, and it needs the quick one to finish
        // within the 400 ms delay.
        QVERIFY(!lento->isFinished());
        QCOMPARE(ClienteTeste::esperar(lento).status, 200);
    }

    void nuncaResponder() {
        sim->roteiro("/preso", Resposta{.nuncaResponder = true});
        QNetworkReply* r = cliente->enviar("GET", "/preso", cliente->chave());
        // The request is logged although no answer follows, so the log shows that it arrived.
        QTRY_COMPARE(sim->registo().size(), 1);
        // Lets an answer that had been sent by mistake be delivered before the check.
        QCoreApplication::processEvents();
        QVERIFY(!r->isFinished());
        r->abort();
        QCOMPARE(ClienteTeste::esperar(r).erro, QNetworkReply::OperationCanceledError);

        // Stopping with a request held open returns, and that request fails.
        QNetworkReply* outro = cliente->enviar("GET", "/preso", cliente->chave());
        // The aborted request stays in the log, so the second one brings the count to 2.
        QTRY_COMPARE(sim->registo().size(), 2);
        // parar() must not wait for an answer that will not come. The check below accepts any
        // network error, since the kind depends on how the connection ends.
        sim->parar();
        const auto fim = ClienteTeste::esperar(outro);
        QVERIFY(fim.erro != QNetworkReply::NoError);
    }

    // The log holds what the client sent, whatever the answer was: the first request has a wrong
    // key and is still recorded.
    void registoDosPedidos() {
        cliente->post("/api/v1/event?x=%2Fa+b", {{"X-Api-Key", "errada"}, {"X-Marca", "v1"}}, R"({"type":"t"})");
        cliente->get(helloDe(kSnA), cliente->chave());
        const QList<Pedido> reg = sim->registo();
        QCOMPARE(reg.size(), 2);
        QCOMPARE(reg[0].metodo, "POST");
        QCOMPARE(reg[0].caminho, "/api/v1/event");
        QCOMPARE(reg[0].query, "x=%2Fa+b");
        // query keeps the raw text, while parametro() decodes it: "%2F" becomes "/" and "+"
        // becomes a space.
        QCOMPARE(reg[0].parametro("x"), "/a b");
        // Header names are found whatever their case, as HTTP requires; this one was sent as
        // "X-Marca".
        QCOMPARE(reg[0].cabecalho("x-marca"), "v1");
        QCOMPARE(reg[0].cabecalho("X-Api-Key"), "errada");
        QCOMPARE(reg[0].corpo, R"({"type":"t"})");
        QCOMPARE(reg[1].metodo, "GET");
        // alvo() joins path and query again into the exact address that was requested.
        QCOMPARE(reg[1].alvo(), QString(helloDe(kSnA)));
        QVERIFY(reg[1].corpo.isEmpty());
        sim->limparRegisto();
        QVERIFY(sim->registo().isEmpty());
    }

    void certificados() {
        const auto r = cliente->get("/", cliente->chave());
        QCOMPARE(r.erro, QNetworkReply::ContentNotFoundError);  // TLS accepted, then a 404
        const auto nomes = r.certificado.subjectAlternativeNames();
        // A client that connects by address checks the certificate's IP entries, not its DNS
        // names, so both kinds have to be present.
        QVERIFY(nomes.values(QSsl::IpAddressEntry).contains("127.0.0.1"));
        QVERIFY(nomes.values(QSsl::DnsEntry).contains("localhost"));
        // The server certificate is signed by the CA below; a client trusts that CA and not this
        // certificate itself.
        QVERIFY(!r.certificado.isSelfSigned());

        const QList<QSslCertificate> ca = QSslCertificate::fromData(sim->caPem());
        QCOMPARE(ca.size(), 1);
        QVERIFY(ca[0].isSelfSigned());
        bool eCa = false;
        // Qt gives this extension's value as a map with a "ca" entry. If the extension is missing,
        // eCa stays false and the check fails.
        for (const QSslCertificateExtension& e : ca[0].extensions())
            if (e.name() == QLatin1String("basicConstraints")) eCa = e.value().toMap().value("ca").toBool();
        QVERIFY(eCa);
        // Each simulator without a state folder has its own CA.
        Simulador outro;
        QVERIFY(outro.iniciar());
        QVERIFY(outro.caPem() != sim->caPem());
    }

    // The demo keeps its CA and its device registry in the state folder.
    void demoSobreviveReinicio() {
        // Declared before both simulators, so the folder is removed after they are gone.
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        Simulador::Opcoes o;
        o.pastaEstado = pasta.path();
        // The demo option brings its own account: the login below works without any call to
        // adicionarConta().
        o.demo = true;
        QByteArray ca;
        QString token;
        {
            // The inner block ends this simulator before another one opens the same folder. Only
            // the CA and the token are carried over, in the variables declared above.
            Simulador primeiro(o);
            QVERIFY(primeiro.iniciar());
            ca = primeiro.caPem();
            ClienteTeste c(primeiro);
            const QByteArray login =
                "/api/v1/pc/login?device_id=" + kSnA + "&username=demo&password=velora&platform=macos";
            // This simulator is given no clock, so the signature has to use the real time. The
            // second one is set to agora and its requests are signed for kAgora.
            const auto r = c.get(login, c.assinados(login, QDateTime::currentSecsSinceEpoch()));
            QCOMPARE(r.status, 200);
            token = objeto(r.corpo).value("token").toString();
            QCOMPARE(c.post("/api/v1/resume", c.sessao(token),
                            R"({"id":"default:7","positionMs":90000,"durationMs":100000})")
                         .status,
                     200);
        }
        QFile caFicheiro(pasta.filePath("ca.pem"));
        QVERIFY(caFicheiro.open(QIODevice::ReadOnly));
        QCOMPARE(caFicheiro.readAll(), ca);
        // The CA's private key must not be readable by other users of the machine.
        QVERIFY(!(QFile(pasta.filePath("ca-key.pem")).permissions() & QFileDevice::ReadOther));

        Simulador segundo(o);
        QVERIFY(segundo.iniciar());
        // The same CA has to come back, or an app that trusted it before the restart would refuse
        // the connection.
        QCOMPARE(segundo.caPem(), ca);
        segundo.definirRelogio([this] { return agora.load(); });
        ClienteTeste c(segundo);
        // The first device is known from the registry on disk. The second was not registered, and
        // its 404 shows that the restarted demo does not accept just any device.
        for (const auto& [sn, status] : {std::pair{kSnA, 200}, {kSnB, 404}}) {
            const QByteArray hello = helloDe(sn);
            QCOMPARE(c.get(hello, c.assinados(hello, kAgora)).status, status);
        }
        // The token issued before the restart still opens a session. The body is compared as exact
        // text, so the JSON must be compact.
        QCOMPARE(c.post("/api/v1/heartbeat", c.sessao(token), R"({"takeover":false})").corpo, R"({"conflict":false})");
        // "%3A" decodes to ":", giving the id "default:7" under which the first simulator saved
        // the position.
        QCOMPARE(objeto(c.get("/api/v1/resume?id=default%3A7", c.sessao(token)).corpo).value("positionMs").toInt(),
                 90000);

        // The demo's second device takes the account, so this one meets a conflict.
        QCOMPARE(c.post("/sim/second-device?user=demo", {}).status, 401);
        // With the key, an unknown user gives 404; without it, the request above is refused with
        // 401 although its user exists.
        QCOMPARE(c.post("/sim/second-device?user=ninguem", c.chave()).status, 404);
        QCOMPARE(c.post("/sim/second-device?user=demo", c.chave()).status, 200);
        QCOMPARE(c.post("/api/v1/heartbeat", c.sessao(token), R"({"takeover":false})").corpo, R"({"conflict":true})");
    }
};

// Runs the tests on a QCoreApplication, which has the event loop that the network needs but no
// display. The .moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSim)
#include "sim_test.moc"
