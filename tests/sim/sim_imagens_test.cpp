// The simulator's image host: real PNG and JPEG pictures over real TLS, the
// cache headers a browser cache works with, the addresses broken on purpose and
// the host whose certificate no one trusts.

#include "cliente_teste.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velora;
using sim::ExemploImagem;
using sim::Simulador;

namespace {

// Every text value anywhere in a JSON document.
void textos(const QJsonValue& v, QSet<QString>& saida) {
    // A JSON value has one type, so at most one of the three branches runs. Numbers, booleans and
    // null add nothing, and object keys are not collected, just the values under them. The set is
    // passed down by reference, so repeated texts collapse and several documents can be gathered
    // into the same set.
    if (v.isString()) saida.insert(v.toString());
    if (v.isArray())
        for (const QJsonValue& e : v.toArray()) textos(e, saida);
    if (v.isObject())
        for (const QJsonValue& e : v.toObject()) textos(e, saida);
}

}  // namespace

// Every test talks to the one simulator that initTestCase starts, so its request log and scripted
// answers carry over from one test to the next unless a test clears them. Most fetches go through
// obter, which builds the request with pedido and waits for the whole answer. Slots ending in
// _data supply the rows that the slot of the same name runs through.
class TestSimImagens : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulador> sim_;
    // No cache is set on this manager, so each obter reaches the simulator. cacheEmDisco builds a
    // manager of its own, which keeps its disk cache away from the other tests.
    QNetworkAccessManager rede_;

    // A client that trusts the simulator's CA and nothing else.
    QNetworkRequest pedido(const QString& url, const teste::Cabecalhos& cabecalhos = {}) const {
        QNetworkRequest r{QUrl(url)};
        QSslConfiguration tls = r.sslConfiguration();
        // This replaces the list of root certificates instead of adding to it, so the system's own
        // roots do not count either. anfitriaoNaoConfiavel depends on that to see the handshake
        // refused. The simulator must exist by now, since the certificate comes from it.
        tls.setCaCertificates(QSslCertificate::fromData(sim_->caPem()));
        r.setSslConfiguration(tls);
        for (const auto& [n, v] : cabecalhos) r.setRawHeader(n, v);
        return r;
    }
    teste::Resultado obter(const QString& url, const teste::Cabecalhos& cabecalhos = {}) {
        return teste::ClienteTeste::esperar(rede_.get(pedido(url, cabecalhos)));
    }

private slots:
    void initTestCase() {
        sim_ = std::make_unique<Simulador>();
        // Qt Test runs none of the test slots when initTestCase fails, so they can use sim_
        // without checking it.
        QVERIFY2(sim_->iniciar(), qPrintable(sim_->erro()));
    }
    void cleanupTestCase() { sim_.reset(); }

    void imagens_data() {
        QTest::addColumn<ExemploImagem>("exemplo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QSize>("tamanho");  // empty: not a picture
        QTest::addColumn<bool>("transparente");
        QTest::newRow("logo") << ExemploImagem::Logo << 200 << QByteArray("image/png") << QSize(240, 160) << false;
        QTest::newRow("clear logo") << ExemploImagem::LogoTransparente << 200 << QByteArray("image/png")
                                    << QSize(240, 160) << true;
        QTest::newRow("poster") << ExemploImagem::Poster << 200 << QByteArray("image/jpeg") << QSize(400, 600) << false;
        QTest::newRow("backdrop") << ExemploImagem::Fundo << 200 << QByteArray("image/jpeg") << QSize(1280, 720)
                                  << false;
        QTest::newRow("cover") << ExemploImagem::Capa << 200 << QByteArray("image/jpeg") << QSize(400, 600) << false;
        QTest::newRow("still") << ExemploImagem::Still << 200 << QByteArray("image/jpeg") << QSize(640, 360) << false;
        QTest::newRow("missing logo") << ExemploImagem::Inexistente << 404 << QByteArray("text/plain") << QSize(0, 0)
                                      << false;
        QTest::newRow("missing poster") << ExemploImagem::PosterInexistente << 404 << QByteArray("text/plain")
                                        << QSize(0, 0) << false;
        // The status is 200 although the body is HTML, so a client cannot tell from the status
        // alone that it has no picture.
        QTest::newRow("not an image") << ExemploImagem::NaoImagem << 200 << QByteArray("text/html") << QSize(0, 0)
                                      << false;
    }
    // The bytes are what the headers say: decoded by content, not by name.
    void imagens() {
        QFETCH(ExemploImagem, exemplo);
        QFETCH(int, status);
        QFETCH(QByteArray, tipo);
        QFETCH(QSize, tamanho);
        QFETCH(bool, transparente);
        const auto r = obter(sim_->urlImagem(exemplo));  // no gateway key
        QCOMPARE(r.status, status);
        // A prefix match lets a parameter such as a charset follow the type.
        QVERIFY(r.cabecalho("Content-Type").startsWith(tipo));
        QBuffer b;
        b.setData(r.corpo);
        b.open(QIODevice::ReadOnly);
        // The buffer has no file name or extension, so the format can come from the content alone.
        // Detection and decoding share the buffer, and the decode works because detection leaves
        // the read position where it was.
        const QByteArray formato = QImageReader::imageFormat(&b);
        const QImage img = QImageReader(&b).read();
        // A body that does not decode gives a null QImage, whose size is 0x0. That equals the
        // QSize(0, 0) of the rows without a picture, so this one comparison covers both kinds, and
        // the picture checks further down are then skipped.
        QCOMPARE(img.size(), tamanho);
        if (tamanho.isEmpty()) return;
        // Qt names the formats "png" and "jpeg", so a JPEG body yields "image/jpeg", the same text
        // as the header.
        QCOMPARE("image/" + formato, tipo);
        QCOMPARE(r.cabecalho("Content-Length").toLongLong(), r.corpo.size());
        // The top left pixel stands for the background. Just an alpha of exactly 0 counts as
        // transparent, and JPEG has no alpha channel, so those rows expect false.
        QCOMPARE(qAlpha(img.pixel(0, 0)) == 0, transparente);
        QVERIFY(r.cabecalho("Cache-Control").contains("max-age="));
        QVERIFY(!r.cabecalho("ETag").isEmpty());
        // The C locale reads English day and month names whatever language the machine uses, and
        // the quoted GMT is matched as plain text.
        QVERIFY(QLocale::c()
                    .toDateTime(QString::fromLatin1(r.cabecalho("Last-Modified")), "ddd, dd MMM yyyy HH:mm:ss 'GMT'")
                    .isValid());
    }

    // The same address gives the same bytes in another simulator; another id, others.
    void mesmasImagensEmCadaArranque() {
        Simulador outro;
        QVERIFY(outro.iniciar());
        for (const ExemploImagem e : {ExemploImagem::Logo, ExemploImagem::Poster, ExemploImagem::Still}) {
            const QByteArray aqui = obter(sim_->urlImagem(e)).corpo;
            // Two failed requests could both give an empty body and compare as equal, so an empty
            // one is ruled out first.
            QVERIFY(!aqui.isEmpty());
            QCOMPARE(obter(outro.urlImagem(e).replace(outro.urlBase(), sim_->urlBase())).corpo, aqui);
        }
        QVERIFY(obter(sim_->urlBase() + "/img/live/1001.png").corpo !=
                obter(sim_->urlBase() + "/img/live/1002.png").corpo);
        // Unknown items and malformed names are not there.
        for (const char* caminho :
             {"/img/live/77.png", "/img/live/1001.jpg", "/img/movie/1.jpg", "/img/movie/20002-fundo-3.jpg",
              "/img/series/30001-fundo-1.jpg", "/img/episode/abc.jpg", "/img/live/99999999999.png"})
            QCOMPARE(obter(sim_->urlBase() + caminho).status, 404);
    }

    // Every example address is one the catalogue lists, so the app meets them all.
    void exemplosEstaoNoCatalogo() {
        teste::ClienteTeste cliente(*sim_);
        // The account and device are created directly in the service, which gives the catalogue
        // requests a token without a login over HTTP.
        sim_->servico().adicionarConta("ana", "pw", "Ana");
        const QString token = sim_->servico().registarDispositivo("MAC-0A1B-2C3D-4E5F", "ana");
        QSet<QString> listados;
        for (const QByteArray query : {"action=get_live_streams", "action=get_vod_streams", "action=get_series",
                                       "action=get_series_info&series_id=30001", "action=get_vod_info&vod_id=20002"}) {
            const auto r = cliente.get("/api/v1/xt?" + query, cliente.sessao(token));
            QCOMPARE(r.status, 200);
            const QJsonDocument d = QJsonDocument::fromJson(r.corpo);
            // The answers may be arrays or objects, and both are wrapped as one value for textos.
            // A body that is not JSON parses to an empty document and adds nothing, so its
            // addresses would be found missing in the loop below.
            textos(d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object()), listados);
        }
        // The whole address is compared as text, so host, path and extension must all match what
        // the catalogue lists. The failure message names the address that was not found.
        for (const ExemploImagem e :
             {ExemploImagem::Logo, ExemploImagem::LogoTransparente, ExemploImagem::Poster, ExemploImagem::Fundo,
              ExemploImagem::Capa, ExemploImagem::Still, ExemploImagem::Inexistente, ExemploImagem::PosterInexistente,
              ExemploImagem::NaoImagem, ExemploImagem::NaoConfiavel})
            QVERIFY2(listados.contains(sim_->urlImagem(e)), qPrintable(sim_->urlImagem(e)));
        // The untrusted host is only for a few logos.
        int noOutroAnfitriao = 0;
        // The slash closes the host and port, so a base ending in port 4430 would not also match
        // an address on port 44301.
        for (const auto& c : sim_->catalogo().canais())
            noOutroAnfitriao += c.icone.startsWith(sim_->urlImagensNaoConfiavel() + "/") ? 1 : 0;
        // The division drops the remainder: with 100 channels the limit is 12, so 1 to 11 logos
        // pass. With fewer than 16 channels no count could satisfy both conditions.
        QVERIFY(noOutroAnfitriao > 0 && noOutroAnfitriao < sim_->catalogo().canais().size() / 8);
    }

    // The real tag and date are known only after revalidacao has fetched the picture, so the rows
    // hold placeholders that it fills in. An empty column means that header is not sent.
    void revalidacao_data() {
        QTest::addColumn<QByteArray>("seNaoCorresponder");  // If-None-Match; "ETAG" is the picture's own
        QTest::addColumn<QByteArray>("seModificadoDesde");  // If-Modified-Since; "LM" is its Last-Modified
        QTest::addColumn<int>("status");
        QTest::newRow("same tag") << QByteArray("ETAG") << QByteArray() << 304;
        // If-None-Match uses weak comparison, so the W/ prefix makes no difference to the match.
        QTest::newRow("weak tag") << QByteArray("W/ETAG") << QByteArray() << 304;
        QTest::newRow("tag in a list") << QByteArray("\"x\", ETAG") << QByteArray() << 304;
        QTest::newRow("any tag") << QByteArray("*") << QByteArray() << 304;
        QTest::newRow("other tag") << QByteArray("\"v0-outra\"") << QByteArray() << 200;
        QTest::newRow("same date") << QByteArray() << QByteArray("LM") << 304;
        // This row and the next bracket the picture's own date: its Last-Modified has to fall
        // after the start of 2000 and no later than the start of 2030.
        QTest::newRow("later date") << QByteArray() << QByteArray("Tue, 01 Jan 2030 00:00:00 GMT") << 304;
        QTest::newRow("earlier date") << QByteArray() << QByteArray("Sat, 01 Jan 2000 00:00:00 GMT") << 200;
        // A date that cannot be parsed is treated as if the header were absent, so the full
        // picture comes back.
        QTest::newRow("not a date") << QByteArray() << QByteArray("ontem") << 200;
        // The date alone would give 304, as in the "same date" row. When both headers are sent the
        // tag decides, and this one does not match.
        QTest::newRow("tag wins over date") << QByteArray("\"v0-outra\"") << QByteArray("LM") << 200;
    }
    void revalidacao() {
        QFETCH(QByteArray, seNaoCorresponder);
        QFETCH(QByteArray, seModificadoDesde);
        QFETCH(int, status);
        const QString url = sim_->urlImagem(ExemploImagem::Poster);
        const auto primeira = obter(url);
        QCOMPARE(primeira.status, 200);
        const QByteArray etag = primeira.cabecalho("ETag");
        teste::Cabecalhos c;
        // The replacement works on a copy. If the tag were "abc" with its quotes, the list row
        // would be sent as "x", "abc", while rows without the placeholder go out unchanged.
        if (!seNaoCorresponder.isEmpty())
            c.append({"If-None-Match", QByteArray(seNaoCorresponder).replace("ETAG", etag)});
        if (!seModificadoDesde.isEmpty())
            c.append({"If-Modified-Since",
                      QByteArray(seModificadoDesde).replace("LM", primeira.cabecalho("Last-Modified"))});
        const auto r = obter(url, c);
        QCOMPARE(r.status, status);
        QCOMPARE(r.cabecalho("ETag"), etag);
        // A 304 has no body, since the client already holds the picture, while a 200 must bring
        // all of it again.
        QCOMPARE(r.corpo, status == 304 ? QByteArray() : primeira.corpo);
    }

    // Qt's own disk cache keeps a picture, serves it again without asking, and
    // revalidates it once stale with a conditional request answered 304.
    void cacheEmDisco() {
        QTemporaryDir pasta;
        QNetworkAccessManager rede;
        // The manager owns the cache and is destroyed before pasta, so the cache is gone by the
        // time its directory is removed.
        auto* cache = new QNetworkDiskCache(&rede);
        cache->setCacheDirectory(pasta.path());
        rede.setCache(cache);
        const QUrl url(sim_->urlImagem(ExemploImagem::Logo));
        const auto buscar = [&](QNetworkRequest::CacheLoadControl controlo, bool* daCache) {
            QNetworkRequest r = pedido(url.toString());
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, controlo);
            QNetworkReply* resposta = rede.get(r);
            // A reply that has already finished sends no further signal, and waiting for one would
            // take the full 20 seconds.
            if (!resposta->isFinished()) QSignalSpy(resposta, &QNetworkReply::finished).wait(20000);
            *daCache = resposta->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            const QByteArray corpo = resposta->readAll();
            resposta->deleteLater();
            return corpo;
        };
        // Starting at true means the check after the first fetch passes only if buscar really
        // wrote false.
        bool daCache = true;
        const QByteArray original = buscar(QNetworkRequest::PreferNetwork, &daCache);
        QVERIFY(!daCache);
        QVERIFY(!QImage::fromData(original).isNull());
        // Emptying the log here lets the later checks count just the requests made from this point
        // on.
        sim_->limparRegisto();
        // PreferNetwork still uses a stored copy while it is fresh, which max-age allows here, so
        // nothing reaches the simulator.
        QCOMPARE(buscar(QNetworkRequest::PreferNetwork, &daCache), original);
        QVERIFY(daCache);
        QVERIFY(sim_->registo().isEmpty());

        QNetworkCacheMetaData meta = cache->metaData(url);
        // Moving the expiry one minute into the past makes the entry stale without waiting for
        // max-age to run out. metaData returns a copy, so the change takes effect only through
        // updateMetaData.
        meta.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-60));
        cache->updateMetaData(meta);
        QCOMPARE(buscar(QNetworkRequest::PreferNetwork, &daCache), original);
        // After a 304 the body still comes from the disk, so the reply counts as cached even
        // though one request went out.
        QVERIFY(daCache);
        const auto registo = sim_->registo();
        QCOMPARE(registo.size(), 1);
        QVERIFY(!registo[0].cabecalho("If-None-Match").isEmpty() ||
                !registo[0].cabecalho("If-Modified-Since").isEmpty());
    }

    // A client that trusts only the simulator's CA refuses the untrusted host;
    // one told to accept its certificate gets the same picture as from the main host.
    void anfitriaoNaoConfiavel() {
        const QString url = sim_->urlImagem(ExemploImagem::NaoConfiavel);
        QVERIFY(url.startsWith(sim_->urlImagensNaoConfiavel() + "/img/live/"));
        QVERIFY(sim_->urlImagensNaoConfiavel() != sim_->urlBase());
        const auto recusada = obter(url);
        QCOMPARE(recusada.erro, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(recusada.corpo.isEmpty());

        QNetworkReply* r = rede_.get(pedido(url));
        QList<QSslError> erros;
        // The signal arrives while esperar waits, and the errors must be ignored before the
        // handler returns for the handshake to go on. The list is kept to show that the
        // certificate did raise errors.
        connect(r, &QNetworkReply::sslErrors, this, [&](const QList<QSslError>& e) {
            erros = e;
            r->ignoreSslErrors(e);
        });
        const auto aceite = teste::ClienteTeste::esperar(r);
        QCOMPARE(aceite.status, 200);
        QVERIFY(!erros.isEmpty());
        const QSslCertificate ca = QSslCertificate::fromData(sim_->caPem()).constFirst();
        QVERIFY(aceite.certificado.issuerInfo(QSslCertificate::CommonName) !=
                ca.subjectInfo(QSslCertificate::CommonName));
        // The same path on the main host passes the normal certificate check, so its body can
        // serve as the reference.
        const QString mesmoCaminho = sim_->urlBase() + QUrl(url).path();
        QCOMPARE(aceite.corpo, obter(mesmoCaminho).corpo);

        // It is an image host only: the gateway is not behind it.
        QNetworkReply* api = rede_.get(pedido(sim_->urlImagensNaoConfiavel() + "/api/v1/config"));
        // Accepting the certificate here too makes the 404 a real HTTP answer instead of a failed
        // handshake.
        connect(api, &QNetworkReply::sslErrors, api, [api](const QList<QSslError>& e) { api->ignoreSslErrors(e); });
        QCOMPARE(teste::ClienteTeste::esperar(api).status, 404);
    }

    // Scripted answers apply to images as to any path.
    void roteiroNasImagens() {
        const QString url = sim_->urlImagem(ExemploImagem::Logo);
        // The script is registered under the path alone, without host or port.
        sim_->roteiro(QUrl(url).path(), sim::Resposta{.status = 503, .verificar = false});
        QCOMPARE(obter(url).status, 503);
        // The simulator is shared, so a script left in place would also answer later requests for
        // this logo.
        sim_->limparRoteiros();
        QCOMPARE(obter(url).status, 200);
    }
};

// QImage needs no GUI application, so the tests also run on machines without a display.
QTEST_GUILESS_MAIN(TestSimImagens)
#include "sim_imagens_test.moc"
