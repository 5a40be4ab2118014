// The gateway's common ground: build settings, header sets, the signature,
// the catalogue proxy call, charsets, time-outs and the lenient JSON reading.
#include "ambiente.h"
#include "base/relogio.h"
#include "gateway/eventos.h"
#include "base/http.h"
#include "base/json_leniente.h"
#include "base/limite_sessoes_tls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <openssl/hmac.h>

using namespace velora;
using namespace velora::teste;

namespace {

// HMAC-SHA-256 by OpenSSL, independent of the app's own computation.
QString hmacOpenSsl(const QByteArray& chave, const QByteArray& mensagem) {
    unsigned char out[32];
    unsigned int n = 0;
    HMAC(EVP_sha256(), chave.constData(), int(chave.size()),
         reinterpret_cast<const unsigned char*>(mensagem.constData()), size_t(mensagem.size()), out, &n);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(n)).toHex());
}

QString cabecalho(const http::Cabecalhos& c, const QByteArray& nome) {
    for (const auto& [k, v] : c)
        if (k == nome) return QString::fromUtf8(v);
    return {};
}

}  // namespace

class GatewayTest : public QObject {
    Q_OBJECT
private slots:
    void recusaDefinicoesDeMarcador_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("segredo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("recusa");
        const QString boa = QStringLiteral("5f1c9a0e7b2d4c6e8f0a1b3c5d7e9f1a2b4c6d8e0f1a3b5c");
        const QString real = QStringLiteral("https://painel.exemplo.pt");
        for (const char* m : {"...", "POR_PREENCHER", "build-validation-only", "test", "dummy"}) {
            QTest::addRow("chave %s", m) << QString::fromLatin1(m) << boa << real << true;
            QTest::addRow("segredo %s", m) << boa << QString::fromLatin1(m) << real << true;
        }
        // The release default URL, and addresses the app could never use.
        for (const char* u : {"https://gateway.invalid", "", "http://painel.exemplo.pt", "https://", "painel"})
            QTest::addRow("url '%s'", u) << boa << boa << QString::fromLatin1(u) << true;
        QTest::newRow("todas reais") << boa << boa << real << false;
        QTest::newRow("simulador local") << boa << boa << QStringLiteral("https://127.0.0.1:8443") << false;
    }
    void recusaDefinicoesDeMarcador() {
        QFETCH(QString, chave);
        QFETCH(QString, segredo);
        QFETCH(QString, url);
        QFETCH(bool, recusa);
        try {
            Gateway::verificarSegredos(chave, segredo, url);
            QVERIFY(!recusa);
        } catch (const ErroEstado& e) {
            QVERIFY(recusa);
            const QString msg = QString::fromUtf8(e.what());
            QVERIFY(msg.startsWith(QStringLiteral("Segredos Velora em falta ou inválidos. Compilar assim:")));
            QVERIFY(msg.contains(QStringLiteral("VELORA_GATEWAY_URL=https://...")));
            QVERIFY(msg.contains(QStringLiteral("VELORA_GATEWAY_KEY=...")));
            QVERIFY(msg.contains(QStringLiteral("VL_SIGNING_SECRET=...")));
            QVERIFY(msg.endsWith(QStringLiteral("Os valores estão no gestor de passwords, nunca no código.")));
        }
    }

    void assinaturaIgualAoHmacIndependente() {
        Ambiente a;
        Relogio::fonte = [] { return qint64(1700000000); };
        const QByteArray segredo = Definicoes::atual().signingSecret.toUtf8();

        const QUrl comQuery(
            QStringLiteral("https://gw.example/api/v1/pc/hello?device_id=MAC-0A1B-2C3D-4E5F&platform=macos"));
        const auto h = Gateway::assina(comQuery);
        QCOMPARE(cabecalho(h, "X-VL-Ts"), QStringLiteral("1700000000"));
        QCOMPARE(cabecalho(h, "X-VL-Sig"),
                 hmacOpenSsl(segredo, "1700000000./api/v1/pc/hello?device_id=MAC-0A1B-2C3D-4E5F&platform=macos"));

        // Without a query the path is signed alone, with no "?".
        const auto semQuery = Gateway::assina(QUrl(QStringLiteral("https://gw.example/api/v1/config")));
        QCOMPARE(cabecalho(semQuery, "X-VL-Sig"), hmacOpenSsl(segredo, "1700000000./api/v1/config"));
    }

    void conjuntosDeCabecalhos() {
        Ambiente a;
        const QString chave = Definicoes::atual().gatewayKey;
        QCOMPARE(cabecalho(Gateway::h(), "Authorization"), QStringLiteral("Bearer "));
        TesteGateway::definirToken(QStringLiteral("tok-1"));
        QCOMPARE(cabecalho(Gateway::h(), "Authorization"), QStringLiteral("Bearer tok-1"));
        QCOMPARE(cabecalho(Gateway::h(), "X-Api-Key"), chave);
        QCOMPARE(Gateway::soChave().size(), 1);
        const auto assinados = Gateway::chaveAssinada(QUrl(QStringLiteral("https://x/api")));
        QCOMPARE(assinados.size(), 3);
        QCOMPARE(cabecalho(assinados, "X-Api-Key"), chave);
    }

    // The simulator checks key, signature and token the way the service does:
    // a hello it accepts proves the request was signed over exactly what was sent.
    void helloAssinadoEAceitePeloServico() {
        Ambiente a;
        a.contaComDispositivo();
        QVERIFY(esperar(Gateway::connect(true)).ok());
        const auto hello = a.pedidos(QStringLiteral("/api/v1/pc/hello"));
        QCOMPARE(hello.size(), 1);
        QCOMPARE(hello[0].query, QStringLiteral("device_id=MAC-0A1B-2C3D-4E5F&platform=macos"));
        QVERIFY(!hello[0].cabecalho(QStringLiteral("X-VL-Sig")).isEmpty());
    }

    void xtCodificaParametrosETrataRespostas() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = R"([{"a":1},{"a":2}])"});
        const auto lista = esperar(
            Gateway::xt(QStringLiteral("get_vod_streams"), {{QStringLiteral("category_id"), QStringLiteral("a b&c")}}));
        QVERIFY(lista.ok());
        QCOMPARE(lista->size(), 2);
        const auto xt = a.pedidos(QStringLiteral("/api/v1/xt"));
        QCOMPARE(xt.size(), 1);
        QCOMPARE(xt[0].query, QStringLiteral("action=get_vod_streams&category_id=a+b%26c"));
        QCOMPARE(xt[0].parametro(QStringLiteral("category_id")), QStringLiteral("a b&c"));
        QCOMPARE(xt[0].cabecalho(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + *Gateway::token());

        // An object instead of a list gives an empty list.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = R"({"user_info":{}})"});
        const auto objeto = esperar(Gateway::xt(QStringLiteral("get_live_streams")));
        QVERIFY(objeto.ok());
        QVERIFY(objeto->isEmpty());

        // 500 and a body that is not JSON fail the call.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = 500, .corpo = "{}"});
        const auto erro500 = esperar(Gateway::xt(QStringLiteral("get_live_streams")));
        QVERIFY(!erro500.ok());
        QCOMPARE(erro500.tipo(), Falha::Tipo::Estado);
        QCOMPARE(erro500.falha().status, 500);
        QCOMPARE(erro500.erro(), QStringLiteral("HTTP 500"));
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = "<html>"});
        const auto html = esperar(Gateway::xt(QStringLiteral("get_live_streams")));
        QVERIFY(!html.ok());
        QCOMPARE(html.tipo(), Falha::Tipo::Formato);
        QCOMPARE(html.erro(), QStringLiteral("resposta que não é JSON"));
    }

    void charsets_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QString>("esperado");  // "!" = the request fails
        QTest::newRow("json sem charset e utf-8")
            << QByteArray("\"S\xc3\xa9ries\"") << QByteArray("application/json") << QStringLiteral("\"Séries\"");
        QTest::newRow("json utf-8 invalido")
            << QByteArray("\"S\xe9ries\"") << QByteArray("application/json") << QStringLiteral("!");
        QTest::newRow("latin-1 declarado")
            << QByteArray("\"S\xe9ries\"") << QByteArray("application/json; charset=ISO-8859-1")
            << QStringLiteral("\"Séries\"");
        QTest::newRow("charset entre aspas")
            << QByteArray("\"S\xc3\xa9ries\"") << QByteArray("application/json; charset=\"utf-8\"")
            << QStringLiteral("\"Séries\"");
        QTest::newRow("texto sem charset e latin-1")
            << QByteArray("S\xe9ries") << QByteArray("text/plain") << QStringLiteral("Séries");
        QTest::newRow("sem tipo e latin-1") << QByteArray("\xe9") << QByteArray() << QStringLiteral("é");
        QTest::newRow("utf-16 declarado") << QByteArray("\xff\xfeS\x00\xe9\x00", 6)
                                          << QByteArray("text/plain; charset=utf-16") << QStringLiteral("Sé");
        QTest::newRow("charset desconhecido")
            << QByteArray("x") << QByteArray("text/plain; charset=klingon") << QStringLiteral("!");
    }
    void charsets() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        QFETCH(QString, esperado);
        const auto r = http::paraUtf8(corpo, tipo);
        if (esperado == QStringLiteral("!")) {
            QVERIFY(!r);
        } else {
            QVERIFY(r);
            QCOMPARE(QString::fromUtf8(*r), esperado);
        }
    }

    // Invalid bytes fail the request like a network error.
    void utf8InvalidoFalhaOPedido() {
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.corpo = "{\"token\":\"\xff\"}"});
        const auto r = esperar(Gateway::connect(false));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::Formato);
        QVERIFY2(r.erro().startsWith(QStringLiteral("Sem ligação ao painel (")), qPrintable(r.erro()));
    }

    // Time-outs are scaled down: a server that never answers fails the hello
    // within milliseconds, with the connection error text.
    void prazoEsgotadoSemEsperarSegundos() {
        Ambiente a;
        TesteGateway::definirEscalaPrazos(0.005);  // 20 s -> 100 ms
        a.sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.nuncaResponder = true});
        const auto r = esperar(Gateway::connect(false));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::Prazo);
        QVERIFY2(
            r.erro().startsWith(QStringLiteral("Sem ligação ao painel (")) && r.erro().endsWith(QStringLiteral(").")),
            qPrintable(r.erro()));
        QCOMPARE(Gateway::prazo(Gateway::Operacao::Hello).count(), 100);
        TesteGateway::definirEscalaPrazos(1.0);
        QCOMPARE(Gateway::prazo(Gateway::Operacao::Login).count(), 25000);
        QCOMPARE(Gateway::prazo(Gateway::Operacao::Release).count(), 8000);
    }

    void jsonLeniente_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("texto");
        QTest::newRow("inteiro grande") << QByteArray("1700000000") << QStringLiteral("1700000000");
        QTest::newRow("texto numerico") << QByteArray("\" 42 \"") << QStringLiteral(" 42 ");
        QTest::newRow("texto nao numerico") << QByteArray("\"abc\"") << QStringLiteral("abc");
        QTest::newRow("decimal") << QByteArray("2.5") << QStringLiteral("2.5");
        QTest::newRow("booleano") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("nulo") << QByteArray("null") << QString();
        QTest::newRow("enorme") << QByteArray("1e300") << QStringLiteral("1e+300");
    }
    void jsonLeniente() {
        QFETCH(QByteArray, json);
        QFETCH(QString, texto);
        const auto v = json::ler(json);
        QVERIFY(v);
        QCOMPARE(json::texto(*v), texto);
    }

    void omissaoSoQuandoAusenteOuNulo() {
        const QJsonObject o = QJsonDocument::fromJson(R"({"a":null,"b":"","c":0})").object();
        QCOMPARE(json::textoOu(o, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(json::textoOu(o, QStringLiteral("b"), QStringLiteral("d")), QString());
        QCOMPARE(json::textoOu(o, QStringLiteral("c"), QStringLiteral("d")), QStringLiteral("0"));
        QCOMPARE(json::textoOu(o, QStringLiteral("z"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(json::texto(*json::primeiro(o, {"a", "z", "c", "b"})), QStringLiteral("0"));
        QVERIFY(!json::ler("{\"a\":"));
    }

    // Every handshake grows OpenSSL's session store in the manager's
    // connections, so after a few the manager lets its connections go: only
    // when no request is open on them, and the requests after it still work.
    void sessoesTlsLargadasSemPedidoAberto() {
        Ambiente a;
        Comporta comporta;
        a.sim->roteiro(
            QStringLiteral("/lento"),
            [&comporta](const sim::Pedido&) -> std::optional<sim::Resposta> {
                comporta.esperar();
                return sim::Resposta{.corpo = "{}"};
            },
            false);
        a.sim->roteiro(QStringLiteral("/rapido"), sim::Resposta{.corpo = "{}", .verificar = false});
        QNetworkAccessManager gestor;
        auto* limite = new LimiteSessoesTls(&gestor, 3);
        auto pedir = [&](const char* caminho) {
            QNetworkRequest p(QUrl(a.sim->urlBase() + QLatin1String(caminho)));
            p.setRawHeader("Connection", "close");  // a new connection, so a handshake, each time
            return gestor.get(p);
        };
        for (int i = 0; i < 3; ++i) {
            QNetworkReply* r = pedir("/rapido");
            QTRY_VERIFY(r->isFinished());
            QCOMPARE(r->error(), QNetworkReply::NoError);
            r->deleteLater();
        }
        QTRY_COMPARE(limite->largadas(), 1);
        QCOMPARE(limite->apertos(), 0);

        // Three more handshakes with a request held open: nothing let go.
        QNetworkReply* lento = pedir("/lento");
        for (int i = 0; i < 3; ++i) {
            QNetworkReply* r = pedir("/rapido");
            QTRY_VERIFY(r->isFinished());
            r->deleteLater();
        }
        QTRY_VERIFY(limite->apertos() >= 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the queued check has run
        QCOMPARE(limite->largadas(), 1);
        QVERIFY(lento->isRunning());
        // The held one ends whole, and its end lets the connections go.
        comporta.abrir();
        QTRY_VERIFY(lento->isFinished());
        QCOMPARE(lento->error(), QNetworkReply::NoError);
        QCOMPARE(lento->readAll(), QByteArray("{}"));
        QTRY_COMPARE(limite->largadas(), 2);
        delete lento;

        // The app's managers all have one.
        std::unique_ptr<QNetworkAccessManager> daApp(Rede().create(nullptr));
        QVERIFY(daApp->findChild<LimiteSessoesTls*>());
    }
};

QTEST_GUILESS_MAIN(GatewayTest)
#include "gateway_test.moc"
