// Telemetry events: the envelope, nothing sent without a session, and the
// scrubbing of addresses and credentials in every text, however deep.
#include "ambiente.h"
#include "gateway/eventos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace velora;
using namespace velora::teste;

namespace {

QJsonObject objeto(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Runs a fire-and-forget coroutine to its end.
void correr(QCoro::Task<> t) { esperar(std::move(t)); }

}  // namespace

class EventosTest : public QObject {
    Q_OBJECT
private slots:
    void envelope() {
        const QVariantMap dados{{"title", "Filme"}, {"viaVpn", true}, {"n", 3}};
        const QJsonObject e = objeto(Eventos::envelope(QStringLiteral("play"), dados));
        QCOMPARE(e.value("type").toString(), QStringLiteral("play"));
        const QJsonObject data = e.value("data").toObject();
        QCOMPARE(data.value("os").toString(), QStringLiteral("macos"));
        QCOMPARE(data.value("appVersion").toString(), QStringLiteral("0.0.11"));
        QCOMPARE(data.value("title").toString(), QStringLiteral("Filme"));
        QCOMPARE(data.value("viaVpn"), QJsonValue(true));
        QCOMPARE(data.value("n"), QJsonValue(3));
        QCOMPARE(data.size(), 5);
        QCOMPARE(e.size(), 2);
        // A caller's key replaces a common field; the type is never scrubbed.
        const QJsonObject outro = objeto(Eventos::envelope(QStringLiteral("token=x http://a"), {{"os", "linux"}}));
        QCOMPARE(outro.value("data").toObject().value("os").toString(), QStringLiteral("linux"));
        QCOMPARE(outro.value("type").toString(), QStringLiteral("token=x http://a"));
    }

    void limpezaDeTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("http ate ao branco") << "falhou http://srv:8080/live/u/p/1.ts agora"
                                            << "falhou <url> agora";
        QTest::newRow("https ate a aspa") << "url='https://x/y?a=1' fim"
                                          << "url='<url>' fim";
        QTest::newRow("aspa dupla e angulo") << "\"rtmp://a/b\" <rtsp://c/d>"
                                             << "\"<url>\" <<url>>";
        QTest::newRow("ftp em maiusculas") << "FTP://ana:segredo@host/f"
                                           << "<url>";
        QTest::newRow("esquema desconhecido fica") << "udp://239.0.0.1:1234"
                                                   << "udp://239.0.0.1:1234";
        QTest::newRow("authorization bearer") << "Authorization: Bearer abc.def"
                                              << "Authorization: Bearer <hidden>";
        QTest::newRow("authorization citado") << "header \"Authorization: Bearer abc\" recusado"
                                              << "header \"Authorization: Bearer <hidden> recusado";
        QTest::newRow("auth igual") << "auth=xyz&x=1"
                                    << "auth=<hidden>&x=1";
        QTest::newRow("AUTHORIZATION em maiusculas") << "AUTHORIZATION=BEARER k"
                                                     << "AUTHORIZATION=BEARER <hidden>";
        QTest::newRow("query com password e user") << "?password=abc&user=def;x"
                                                   << "?password=<hidden>&user=<hidden>;x";
        QTest::newRow("username e token") << "USERNAME: Ana, token=t0k"
                                          << "USERNAME: <hidden>, token=<hidden>";
        QTest::newRow("pass") << "pass = 1234 ok"
                              << "pass = <hidden> ok";
        QTest::newRow("caminho sem esquema") << "a abrir /live/ana/segredo/123.ts"
                                             << "a abrir /live/<hidden>/<hidden>/123.ts";
        QTest::newRow("caminho de serie em maiusculas") << "/SERIES/ana/segredo/9.mkv"
                                                        << "/SERIES/<hidden>/<hidden>/9.mkv";
        QTest::newRow("caminho sem barra final fica") << "/movie/ana/segredo"
                                                      << "/movie/ana/segredo";
        // The secret after an authorization scheme word, not the word.
        QTest::newRow("authorization basic") << "Authorization: Basic dXNlcjpwYXNz"
                                             << "Authorization: Basic <hidden>";
        QTest::newRow("basic com enchimento") << "authorization=basic YWxhZGRpbjpvcGVu==; x"
                                              << "authorization=basic <hidden>; x";
        // JSON and quoted values: the quotes stay, all they hold goes.
        QTest::newRow("json password e user") << "{\"password\":\"s3 cr\\\"et\",\"user\":\"ana\"}"
                                              << "{\"password\":\"<hidden>\",\"user\":\"<hidden>\"}";
        QTest::newRow("json com espacos") << "\"username\" : \"Ana Lima\", \"token\": \"abc\""
                                          << "\"username\" : \"<hidden>\", \"token\": \"<hidden>\"";
        QTest::newRow("json authorization") << "{\"Authorization\":\"Bearer abc.def\"}"
                                            << "{\"Authorization\":\"Bearer <hidden>\"}";
        QTest::newRow("json numero") << "{\"pass\":1234,\"n\":1}"
                                     << "{\"pass\":<hidden>,\"n\":1}";
        QTest::newRow("aspas simples") << "password='a b' auth='c d'"
                                       << "password='<hidden>' auth='<hidden>'";
        // The user and password of an address of any scheme.
        QTest::newRow("udp com credenciais") << "udp://ana:segredo@239.0.0.1:1234"
                                             << "udp://<hidden>@239.0.0.1:1234";
        QTest::newRow("srt com credenciais") << "falhou srt://ana:pw@h:9000?streamid=x ok"
                                             << "falhou srt://<hidden>@h:9000?streamid=x ok";
        QTest::newRow("mms em maiusculas") << "MMS://ana:pw@h/s"
                                           << "MMS://<hidden>@h/s";
        QTest::newRow("esquema desconhecido") << "x-iptv+tls://ana:p@ss@h/1"
                                              << "x-iptv+tls://<hidden>@h/1";
        QTest::newRow("rtsp com credenciais") << "rtsp://ana:pw@cam/1 caiu"
                                              << "<url> caiu";
        QTest::newRow("passphrase srt") << "srt://h:9000?passphrase=abc&latency=200"
                                        << "srt://h:9000?passphrase=<hidden>&latency=200";
        // Words that only look like labels stay.
        QTest::newRow("palavras parecidas ficam") << "Token inválido; passagem de canal: 5; user agent mpv"
                                                  << "Token inválido; passagem de canal: 5; user agent mpv";
        QTest::newRow("correio fica") << "contacto ana@exemplo.pt"
                                      << "contacto ana@exemplo.pt";
        QTest::newRow("udp sem credenciais no meio") << "a ligar a udp://239.0.0.1:1234 com 0 erros"
                                                     << "a ligar a udp://239.0.0.1:1234 com 0 erros";
        QTest::newRow("texto limpo") << "Sem problemas: 42 fps"
                                     << "Sem problemas: 42 fps";
        QTest::newRow("vazio") << ""
                               << "";
    }
    void limpezaDeTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Eventos::redactEventText(texto), esperado);
    }

    void limpezaEmListasEObjetos() {
        // (Single quotes stand for double ones: moc misreads raw strings holding "//".)
        const QJsonValue v = QJsonDocument::fromJson(
                                 QByteArray("{'msg': 'falhou http://h/x',"
                                            " 'lista': ['/live/u/p/1.ts', {'fundo': ['password=1', 2]}, 5, true, null],"
                                            " 'http://chave/nao/muda': 1.5, 'vpn': false}")
                                     .replace('\'', '"'))
                                 .object();
        const QJsonObject r = Eventos::redactEventValue(v).toObject();
        QCOMPARE(r.value("msg").toString(), QStringLiteral("falhou <url>"));
        const QJsonArray lista = r.value("lista").toArray();
        QCOMPARE(lista[0].toString(), QStringLiteral("/live/<hidden>/<hidden>/1.ts"));
        QCOMPARE(lista[1].toObject().value("fundo").toArray()[0].toString(), QStringLiteral("password=<hidden>"));
        QCOMPARE(lista[1].toObject().value("fundo").toArray()[1], QJsonValue(2));
        QCOMPARE(lista[2], QJsonValue(5));
        QCOMPARE(lista[3], QJsonValue(true));
        QVERIFY(lista[4].isNull());
        QCOMPARE(r.value("http://chave/nao/muda"), QJsonValue(1.5));  // keys are not scrubbed
        QCOMPARE(r.value("vpn"), QJsonValue(false));
        QCOMPARE(Eventos::redactEventValue(QJsonValue(7)), QJsonValue(7));
    }

    void semSessaoNadaEEnviado() {
        Ambiente a;
        a.contaComDispositivo();
        correr(Gateway::event(QStringLiteral("app_open"), {{"sn", kSnHardware}}));
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/event")).isEmpty());
        QVERIFY(a.sim->servico().eventos().isEmpty());
    }

    void comSessaoEnviaLimpo() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const QVariantMap dados{{"msg", "erro em https://cdn/x?token=1"},
                                {"detalhes", QVariantList{"user=ana", QVariantMap{{"url", "rtsp://a/b"}}}},
                                {"live", true}};
        correr(Gateway::event(QStringLiteral("player_error"), dados));
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/event"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].metodo, QStringLiteral("POST"));
        QCOMPARE(pedidos[0].cabecalho(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + *Gateway::token());
        QVERIFY(pedidos[0].cabecalho(QStringLiteral("Content-Type")).startsWith(QLatin1String("application/json")));
        const QJsonObject corpo = objeto(pedidos[0].corpo);
        QCOMPARE(corpo.value("type").toString(), QStringLiteral("player_error"));
        const QJsonObject data = corpo.value("data").toObject();
        QCOMPARE(data.value("msg").toString(), QStringLiteral("erro em <url>"));
        QCOMPARE(data.value("detalhes").toArray()[0].toString(), QStringLiteral("user=<hidden>"));
        QCOMPARE(data.value("detalhes").toArray()[1].toObject().value("url").toString(), QStringLiteral("<url>"));
        QCOMPARE(data.value("live"), QJsonValue(true));
        QCOMPARE(data.value("appVersion").toString(), QStringLiteral("0.0.11"));
        QCOMPARE(a.sim->servico().eventos().size(), 1);  // the service took it
    }

    // Failures end silently: an error answer or no answer at all.
    void falhasSilenciosas() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/event"), sim::Resposta{.status = 500});
        correr(Gateway::event(QStringLiteral("vpn"), {{"ev", "up"}}));
        TesteGateway::definirEscalaPrazos(0.005);
        a.sim->roteiro(QStringLiteral("/api/v1/event"), sim::Resposta{.nuncaResponder = true});
        correr(Gateway::event(QStringLiteral("vpn"), {{"ev", "down"}}));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/event")).size(), 2);
    }
};

QTEST_MAIN(EventosTest)
#include "eventos_test.moc"
