// The VPN allocation service and the far end of its tunnel: each voucher's
// answer, and the packaged wireproxy (unpacked from its asset, its digest
// checked, as the app installs it) run with a working configuration: a
// simulator film fetched through its proxy arrives whole and is recorded as
// having come through the tunnel. Also the accounts' VPN settings in the hello.

#include "cliente_teste.h"

#include "velora/wireproxy_digest.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace velora;
using sim::ExemploImagem;
using sim::ExemploMedia;
using sim::SaidaTunel;
using sim::Simulador;
using teste::ClienteTeste;

namespace {

// The shape of the body, kept apart from the status because several unusable answers also arrive
// with status 200.
enum class Forma { Configuracao, SemInterface, Lista, Nulo, NaoJson, Erro };

// The voucher is encoded because it may be any text. An empty one still leaves "voucher=" in the
// query, so the parameter is present without a value.
QByteArray alocacao(const QByteArray& sn, const QString& voucher) {
    return "/api/v1/vpn/alloc?device_id=" + sn + "&voucher=" + QUrl::toPercentEncoding(voucher);
}

// A body that is not JSON, a list, and a missing or null "peer_conf" all give an empty string, so
// callers check for that first.
QString peerConf(const QByteArray& corpo) {
    return QJsonDocument::fromJson(corpo).object().value(QStringLiteral("peer_conf")).toString();
}

// Inflates in pieces of 64 KiB until the gzip stream ends. Damaged or cut data gives an empty
// array, so a partial program is not taken for a whole one.
QByteArray gunzip(const QByteArray& gz) {
    z_stream z{};
    // 15 is zlib's largest window, and adding 16 makes it expect a gzip header instead of a zlib
    // one. If this fails there is nothing to release, so inflateEnd() is not needed.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    QByteArray saida;
    char buf[1 << 16];
    // zlib declares the input pointer without const, but inflate() just reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    z.avail_in = uInt(gz.size());
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        // avail_out is the space left over, so the difference is what was written: with 536 of
        // 65536 bytes left, 65000 are appended. When the input runs out early, inflate() reports
        // an error and the loop ends.
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

}  // namespace

// One simulator serves all the tests here, so its media is prepared once. Accounts, allocations,
// the delay and the request log therefore carry over from test to test; a test that counts
// requests must clear the log first.
class TestSimTunel : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    // Declared after the temporary folder, which holds the simulator's media, so the folder is
    // removed last.
    std::unique_ptr<Simulador> sim_;
    std::unique_ptr<ClienteTeste> cliente_;

    // A GET of the simulator's address u, trusting its CA, through the proxy when one is given.
    teste::Resultado buscar(const QString& u, quint16 proxy = 0) {
        // A manager per call means a new connection per call: a fetch through the proxy cannot
        // reuse one that was opened directly.
        QNetworkAccessManager rede;
        // Port 0 means no proxy. For an https address Qt asks an HTTP proxy for a plain connection
        // to the host, so TLS still runs between this test and the simulator.
        if (proxy) rede.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy));
        QNetworkRequest pedido{QUrl(u)};
        QSslConfiguration tls = pedido.sslConfiguration();
        // The CA is added to the trusted ones and certificate errors are not ignored, so the fetch
        // also checks the certificate, through the tunnel too.
        tls.addCaCertificates(QSslCertificate::fromData(sim_->caPem()));
        pedido.setSslConfiguration(tls);
        return ClienteTeste::esperar(rede.get(pedido));
    }

private slots:
    // Media is set up before the simulator starts. The film lasts 2 seconds at 160 by 88 pixels,
    // which keeps preparation short.
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        sim_ = std::make_unique<Simulador>();
        QVERIFY2(sim_->ativarMedia(
                     pasta_.filePath(QStringLiteral("media")),
                     {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 2, .largura = 160, .altura = 88}),
                 qPrintable(sim_->erro()));
        QVERIFY2(sim_->iniciar(), qPrintable(sim_->erro()));
        // The allocation service shares the gateway's address, so the same client can ask both.
        QCOMPARE(sim_->urlAlocacaoVpn(), sim_->urlBase());
        cliente_ = std::make_unique<ClienteTeste>(*sim_);
    }
    void cleanupTestCase() {
        cliente_.reset();
        sim_.reset();
    }

    // Sent with no headers at all: the allocation service takes neither the
    // gateway key nor a signature.
    void vouchers_data() {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<int>("status");
        QTest::addColumn<Forma>("forma");
        QTest::newRow("válido") << SaidaTunel::kVoucherValido << 200 << Forma::Configuracao;
        // No voucher at all is accepted and gets a working configuration.
        QTest::newRow("vazio") << QString() << 200 << Forma::Configuracao;
        QTest::newRow("recusado") << SaidaTunel::kVoucherRecusado << 403 << Forma::Erro;
        // An unknown voucher is answered like the refused one, with 403 and an error object.
        QTest::newRow("desconhecido") << QStringLiteral("VL-9999") << 403 << Forma::Erro;
        QTest::newRow("sem [Interface]") << SaidaTunel::kVoucherSemInterface << 200 << Forma::SemInterface;
        QTest::newRow("lista") << SaidaTunel::kVoucherLista << 200 << Forma::Lista;
        QTest::newRow("nulo") << SaidaTunel::kVoucherNulo << 200 << Forma::Nulo;
        QTest::newRow("não JSON") << SaidaTunel::kVoucherNaoJson << 200 << Forma::NaoJson;
    }
    void vouchers() {
        QFETCH(QString, voucher);
        QFETCH(int, status);
        QFETCH(Forma, forma);
        const auto r = cliente_->get(alocacao("MAC-0A1B-2C3D-4E5F", voucher), {});
        QCOMPARE(r.status, status);
        QJsonParseError erro{};
        const QJsonDocument d = QJsonDocument::fromJson(r.corpo, &erro);
        switch (forma) {
        case Forma::Configuracao: {
            const QString conf = peerConf(r.corpo);
            // The line breaks are part of the match, so each entry must start its own line. Keys,
            // the port and the end of the address vary, and just their beginnings are compared.
            for (const char* linha :
                 {"[Interface]\nPrivateKey = ", "\nAddress = 10.77.", "\nDNS = 10.77.0.1\n", "\n[Peer]\nPublicKey = ",
                  "\nPresharedKey = ", "\nEndpoint = 127.0.0.1:", "\nAllowedIPs = 0.0.0.0/0, ::/0\n"})
                QVERIFY2(conf.contains(QLatin1String(linha)), qPrintable(conf));
            break;
        }
        case Forma::SemInterface:
            QVERIFY(d.isObject());
            QVERIFY(!peerConf(r.corpo).isEmpty());
            // The text must be present and yet lack its section, so that the app meets a
            // configuration that looks delivered but cannot be used.
            QVERIFY(!peerConf(r.corpo).contains(QLatin1String("[Interface]")));
            break;
        case Forma::Lista: QVERIFY(d.isArray()); break;
        // A missing key would give an undefined value, for which isNull() is false. This therefore
        // requires the key to be there with an explicit null.
        case Forma::Nulo: QVERIFY(d.object().value(QStringLiteral("peer_conf")).isNull()); break;
        case Forma::NaoJson:
            QVERIFY(erro.error != QJsonParseError::NoError);
            // The configuration itself is sent as the body, without the JSON around it.
            QVERIFY(r.corpo.contains("[Interface]"));
            break;
        case Forma::Erro: QVERIFY(d.object().contains(QStringLiteral("error"))); break;
        }
    }

    // Like a real service, one configuration per device: the same one again
    // for the same device, its own keys and address for another.
    void umaConfiguracaoPorDispositivo() {
        // The first request has an empty voucher and the second a valid one. Their equal answers
        // show that the configuration depends on the device and not on the voucher.
        const QString a1 = peerConf(cliente_->get(alocacao("MAC-AAAA-0000-0001", QString()), {}).corpo);
        const QString a2 =
            peerConf(cliente_->get(alocacao("MAC-AAAA-0000-0001", SaidaTunel::kVoucherValido), {}).corpo);
        const QString b = peerConf(cliente_->get(alocacao("MAC-BBBB-0000-0002", SaidaTunel::kVoucherValido), {}).corpo);
        QVERIFY(!a1.isEmpty());
        QCOMPARE(a2, a1);
        // Captures the private key and the address, which must stand on consecutive lines in this
        // order.
        const QRegularExpression chave(QStringLiteral("PrivateKey = (\\S+)\nAddress = (\\S+)"));
        const auto ma = chave.match(a1), mb = chave.match(b);
        QVERIFY(ma.hasMatch() && mb.hasMatch());
        QVERIFY(ma.captured(1) != mb.captured(1));
        QVERIFY(ma.captured(2) != mb.captured(2));
        // Without a device id there is nothing to tie a configuration to, so the request is
        // refused with 400.
        QCOMPARE(cliente_->get("/api/v1/vpn/alloc?voucher=tunel", {}).status, 400);
    }

    // "lento" answers the working configuration, later than the app waits (20 s; shortened here).
    void lento() {
        // The shorter delay stays in force in the shared simulator after this test.
        sim_->tunel().definirAtrasoLento(300);
        QElapsedTimer t;
        t.start();
        // The timer started before the request, so the check below sets a lower limit for the
        // whole exchange; no upper limit is checked.
        const auto r = cliente_->get(alocacao("MAC-0A1B-2C3D-4E5F", SaidaTunel::kVoucherLento), {});
        QVERIFY(t.elapsed() >= 300);
        QCOMPARE(r.status, 200);
        QVERIFY(peerConf(r.corpo).contains(QLatin1String("[Interface]")));
    }

    // Unpacks the program, writes its configuration, starts it, fetches through it, and then reads
    // the simulator's log to see which way each request came. Each step needs the files or the
    // port from the one before.
    void tunelDeFimAFim() {
        // The asset as the app gets it.
        QFile gz(QStringLiteral(VELORA_WIREPROXY_GZ));
        QVERIFY2(gz.open(QIODevice::ReadOnly), qPrintable(gz.fileName()));
        const QByteArray programa = gunzip(gz.readAll());
        // The digest is that of the unpacked program. If gunzip() failed, its empty result stops
        // the test here, before anything is run.
        QCOMPARE(QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex(),
                 QByteArray(config::wireproxyDigest));
        const QString exe = pasta_.filePath(QStringLiteral("wireproxy"));
        QFile f(exe);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(programa), programa.size());
        // Closing writes out what is buffered, and some systems refuse to run a file that is still
        // open for writing.
        f.close();
        // A newly written file is not executable, so starting it would fail without this.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        // The app's vpn.conf, with a port of this test's own instead of 25344.
        sim_->limparRegisto();
        // The log was cleared just before, so this is the one allocation request counted at the
        // end.
        const auto r = cliente_->get(alocacao("MAC-7E57-0000-0001", SaidaTunel::kVoucherValido), {});
        QCOMPARE(r.status, 200);
        const QString conf = pasta_.filePath(QStringLiteral("vpn.conf"));
        QFile c(conf);
        QVERIFY(c.open(QIODevice::WriteOnly));
        // Port 0 lets the system choose a free port. The one chosen is known only from the
        // program's own output, read below.
        c.write(peerConf(r.corpo).toUtf8() + "\n\n[http]\nBindAddress = 127.0.0.1:0\n");
        c.close();

        QProcess wireproxy;
        // waitForReadyRead() watches the current read channel, and the line with the port is
        // written to standard error.
        wireproxy.setReadChannel(QProcess::StandardError);
        wireproxy.start(exe, {QStringLiteral("-c"), conf});
        QVERIFY(wireproxy.waitForStarted());
        QByteArray erros;
        const QRegularExpression pronto(QStringLiteral("proxy HTTP em 127\\.0\\.0\\.1:(\\d+)"));
        // Output may arrive in pieces, even within a line, so it is collected and searched again
        // as a whole. The loop ends at a match, after 10 seconds without output, or when the
        // program exits.
        while (!pronto.match(QString::fromUtf8(erros)).hasMatch() && wireproxy.waitForReadyRead(10000))
            erros += wireproxy.readAllStandardError();
        // Without a match the capture is empty and converts to 0, so the next line fails and shows
        // the output collected so far.
        const quint16 porta = quint16(pronto.match(QString::fromUtf8(erros)).captured(1).toUInt());
        QVERIFY2(porta, erros.constData());

        const QString filme = sim_->urlMedia(ExemploMedia::FilmeFaixas);
        const auto direto = buscar(filme);
        const auto tunel = buscar(filme, porta);
        QCOMPARE(tunel.status, 200);
        // Keeps the comparison below from passing on two empty or short error bodies.
        QVERIFY(direto.corpo.size() > 10000);
        QVERIFY(tunel.corpo == direto.corpo);
        // A name goes to the tunnel's DNS (the exit's), not to this machine's.
        const QString imagem =
            sim_->urlImagem(ExemploImagem::Poster).replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
        QCOMPARE(buscar(imagem, porta).status, 200);

        // The log is searched by path alone, without host or query, so the image fetched under the
        // name "localhost" is found as well.
        const QString caminhoFilme = QUrl(filme).path(QUrl::FullyEncoded);
        QList<bool> filmes, imagens, alocacoes;
        for (const auto& p : sim_->registo()) {
            if (p.caminho == caminhoFilme) filmes << p.peloTunel;
            if (p.caminho == QUrl(imagem).path(QUrl::FullyEncoded)) imagens << p.peloTunel;
            if (p.caminho == QLatin1String("/api/v1/vpn/alloc")) alocacoes << p.peloTunel;
        }
        // The log is in order of arrival: the direct fetch came first, then the one through the
        // tunnel. The image was fetched once, through the tunnel, and the allocation directly.
        QCOMPARE(filmes, (QList<bool>{false, true}));
        QCOMPARE(imagens, QList<bool>{true});
        QCOMPARE(alocacoes, QList<bool>{false});

        // On Unix this sends a termination signal. The program has to catch it and leave with code
        // 0; being ended by the signal itself would count as a crash.
        wireproxy.terminate();
        QVERIFY(wireproxy.waitForFinished(5000));
        QCOMPARE(wireproxy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(wireproxy.exitCode(), 0);
        // Its messages go to standard error, so nothing at all may appear on standard output.
        QCOMPARE(wireproxy.readAllStandardOutput(), QByteArray());
    }

    // An account's hello carries its VPN settings; "/sim/vpn" switches them while running.
    void vpnPorConta_data() {
        QTest::addColumn<QString>("definicao");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("vpn");
        // The setting has the form mode, colon, voucher: "always:tunel" gives mode "always" and
        // voucher "tunel". Without a colon the whole text is the mode and the voucher is empty.
        QTest::newRow("always com voucher") << QStringLiteral("always:tunel") << 200
                                            << QJsonObject{{"active", true}, {"voucher", "tunel"}, {"mode", "always"}};
        QTest::newRow("auto sem voucher")
            << QStringLiteral("auto") << 200 << QJsonObject{{"active", true}, {"voucher", ""}, {"mode", "auto"}};
        // The mode is passed on as written, not in lower case.
        QTest::newRow("em maiúsculas") << QStringLiteral("ALWAYS:x") << 200
                                       << QJsonObject{{"active", true}, {"voucher", "x"}, {"mode", "ALWAYS"}};
        // This word is not taken as a mode: it switches the VPN off, with an empty voucher and the
        // mode "auto".
        QTest::newRow("inativa") << QStringLiteral("inativa") << 200
                                 << QJsonObject{{"active", false}, {"voucher", ""}, {"mode", "auto"}};
        // Nothing before the colon means no mode, which is refused. The empty object fills the
        // column and is not compared.
        QTest::newRow("sem modo") << QStringLiteral(":tunel") << 400 << QJsonObject{};
    }
    void vpnPorConta() {
        QFETCH(QString, definicao);
        QFETCH(int, status);
        QFETCH(QJsonObject, vpn);
        // Runs again for each row on the same simulator, so the account and device may already
        // exist from the row before.
        sim_->servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("x"), QStringLiteral("Ana"));
        (void)sim_->servico().registarDispositivo(QStringLiteral("MAC-0A1B-2C3D-4E5F"), QStringLiteral("ana"));
        const QByteArray alvo = "/sim/vpn?user=ana&setting=" + QUrl::toPercentEncoding(definicao);
        QCOMPARE(cliente_->post(alvo, cliente_->chave()).status, status);
        // A refused setting has no expected result, so its row ends here.
        if (status != 200) return;
        // Asks the service directly, so no signature or fresh time is needed to see what a hello
        // would carry.
        const auto hello = sim_->servico().hello(QStringLiteral("MAC-0A1B-2C3D-4E5F"));
        QVERIFY(hello);
        QCOMPARE(hello->value(QStringLiteral("vpn")).toObject(), vpn);
    }

    void vpnContaDesconhecida() {
        // With the key, an unknown account gives 404. The next request leaves the key out and gets
        // 401.
        QCOMPARE(cliente_->post("/sim/vpn?user=ninguem&setting=auto", cliente_->chave()).status, 404);
        QCOMPARE(cliente_->post("/sim/vpn?user=ana&setting=auto", {}).status, 401);
    }
};

QTEST_GUILESS_MAIN(TestSimTunel)
#include "sim_tunel_test.moc"
