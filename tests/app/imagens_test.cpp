// The app's images: the provider every Image goes through, its loader (the one
// network factory with real TLS against the simulator, the HTTP disk cache,
// bounded and cancellable downloads) and the bounded memory of decoded images.
// Local images are real files in a temporary folder.
#include "ambiente.h"
#include "images/cache_imagens.h"
#include "images/carregador_imagens.h"
#include "images/descodificacao.h"
#include "images/fornecedor_imagens.h"
#include "images/imagens_descodificadas.h"

#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <sys/stat.h>

extern void qml_register_types_Velora_Base();
extern void qml_register_types_Velora_Images();

using namespace velora;
using namespace velora::teste;

namespace {

QByteArray png(QSize tamanho, QColor cor = Qt::red) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// An image answer for a path the gateway does not have (images carry no key).
sim::Resposta imagem(const QByteArray& corpo, QList<QPair<QByteArray, QByteArray>> cabecalhos = {}) {
    return sim::Resposta{.corpo = corpo, .tipo = "image/png", .cabecalhos = std::move(cabecalhos), .verificar = false};
}

quint32 crc32(const QByteArray& dados) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : dados) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `lado` × `lado` pixels, with no pixels behind it:
// a decoder that trusts the header allocates gigabytes.
QByteArray pngGigante(quint32 lado) {
    auto be = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const QByteArray ihdr = "IHDR" + be(lado) + be(lado) + QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray idat = "IDAT" + QByteArray(16, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc32(ihdr)) + be(16) + idat + be(crc32(idat));
}

struct Obtida {
    QImage imagem;
    QString erro;
};

// Asks the provider as Qt Quick does and waits for its answer.
Obtida obter(FornecedorImagens& fornecedor, const QString& endereco, int largura) {
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(endereco));
    std::unique_ptr<QQuickImageResponse> r(fornecedor.requestImageResponse(id, QSize(largura, -1)));
    QSignalSpy fim(r.get(), &QQuickImageResponse::finished);
    if (!fim.wait(20000)) {
        QTest::qFail("sem resposta", __FILE__, __LINE__);
        return {};
    }
    std::unique_ptr<QQuickTextureFactory> textura(r->textureFactory());
    Obtida o{textura ? textura->image() : QImage(), r->errorString()};
    if (o.erro.isEmpty() == o.imagem.isNull()) QTest::qFail("nem imagem nem erro, ou ambos", __FILE__, __LINE__);
    return o;
}

// Local images in a temporary folder, and a loader without a disk cache. The
// folder's files are the app's own, as the stored logo is: they may be read.
struct Pasta {
    QTemporaryDir dir;
    QString caminho(const QString& nome) const {
        CarregadorImagens::permitirLocal(dir.filePath(nome));
        return dir.filePath(nome);
    }
    QString escrever(const QString& nome, const QByteArray& bytes) const {
        gravar(caminho(nome), bytes);
        return caminho(nome);
    }
};

}  // namespace

class ImagensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The cache folder follows HOME, which each Ambiente points at a new folder.
        qunsetenv("XDG_CACHE_HOME");
    }

    // ---- where the cache lives ----------------------------------------------------

    void pastaCache_data() {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("omissão") << QByteArray("/casa/ana") << QByteArray() << "/casa/ana/.cache/Velora";
        QTest::newRow("XDG_CACHE_HOME") << QByteArray("/casa/ana") << QByteArray("/cache") << "/cache/Velora";
        QTest::newRow("XDG relativo ignorado")
            << QByteArray("/casa/ana") << QByteArray("cache") << "/casa/ana/.cache/Velora";
        QTest::newRow("sem HOME") << QByteArray(" ") << QByteArray() << QDir::tempPath() + "/Velora/cache";
    }
    void pastaCache() {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, xdg);
        QFETCH(QString, esperado);
        const QByteArray antes = qgetenv("HOME");
        qputenv("HOME", home);
        if (xdg.isNull()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", xdg);
        const QString pasta = AppPaths::cache();
        qputenv("HOME", antes);
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(pasta, esperado);
    }

    // ---- decoding at the width asked for ------------------------------------------

    // Each (address, width) is its own decoded image, at that width with the
    // aspect ratio kept, never enlarged; a plain path and its file:// address
    // are the same image.
    void larguras_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("logo") << 160 << QSize(160, 80);
        QTest::newRow("poster") << 330 << QSize(330, 165);
        QTest::newRow("arredonda") << 333 << QSize(333, 167);
        QTest::newRow("natural") << 0 << QSize(800, 400);
        QTest::newRow("nunca amplia") << 1200 << QSize(800, 400);
    }
    void larguras() {
        QFETCH(int, largura);
        QFETCH(QSize, esperado);
        Pasta p;
        const QString ficheiro = p.escrever(QStringLiteral("logo.png"), png({800, 400}));
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        const Obtida o = obter(f, QUrl::fromLocalFile(ficheiro).toString(), largura);
        QCOMPARE(o.imagem.size(), esperado);
        QVERIFY(c.memoria().contem(CarregadorImagens::chave(ficheiro), largura));
        QCOMPARE(c.memoria().quantas(), 1);
        // Another width is another image; the same width again is the kept one.
        QCOMPARE(obter(f, ficheiro, 100).imagem.width(), 100);
        QCOMPARE(c.memoria().quantas(), 2);
        QFile::remove(ficheiro);
        QCOMPARE(obter(f, ficheiro, largura).imagem.size(), esperado);
    }

    // Two widths of one network image asked for together: one download, each
    // width decoded, and the request carries none of the gateway's credentials.
    void umaTransferenciaPorEndereco() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/t/poster.png"), imagem(png({660, 990})));
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        const QString endereco = a.sim->urlBase() + QStringLiteral("/t/poster.png");
        std::unique_ptr<QQuickImageResponse> r1(f.requestImageResponse(QUrl::toPercentEncoding(endereco), {330, -1}));
        std::unique_ptr<QQuickImageResponse> r2(f.requestImageResponse(QUrl::toPercentEncoding(endereco), {160, -1}));
        QSignalSpy fim1(r1.get(), &QQuickImageResponse::finished);
        QSignalSpy fim2(r2.get(), &QQuickImageResponse::finished);
        QTRY_VERIFY(fim1.count() == 1 && fim2.count() == 1);
        std::unique_ptr<QQuickTextureFactory> t1(r1->textureFactory());
        std::unique_ptr<QQuickTextureFactory> t2(r2->textureFactory());
        QVERIFY(t1 && t2);
        QCOMPARE(t1->image().size(), QSize(330, 495));
        QCOMPARE(t2->image().size(), QSize(160, 240));
        const auto pedidos = a.pedidos(QStringLiteral("/t/poster.png"));
        QCOMPARE(pedidos.size(), 1);
        for (const auto& [nome, valor] : pedidos.first().cabecalhos) {
            QVERIFY2(!nome.startsWith(QLatin1String("X-"), Qt::CaseInsensitive), qPrintable(nome));
            QVERIFY2(nome.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) != 0, qPrintable(nome));
            QVERIFY2(!valor.contains(*Gateway::token()), qPrintable(nome));
        }
    }

    // ---- the decoded-image memory ------------------------------------------------

    // After 600 images the least recently used goes, not the least recently loaded.
    void maisDe600LargaAMenosUsada() {
        Pasta p;
        QStringList ficheiros;
        for (int i = 0; i <= ImagensDescodificadas::kMaximoImagens; ++i)
            ficheiros << p.escrever(QStringLiteral("%1.png").arg(i), png({4, 4}, QColor::fromHsv(i % 360, 255, 255)));
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        for (int i = 0; i < ImagensDescodificadas::kMaximoImagens; ++i)
            QVERIFY(!obter(f, ficheiros[i], 0).imagem.isNull());
        QCOMPARE(c.memoria().quantas(), ImagensDescodificadas::kMaximoImagens);
        // The first is used again; the second is now the least recently used.
        QFile::remove(ficheiros[0]);
        QVERIFY(!obter(f, ficheiros[0], 0).imagem.isNull());
        QVERIFY(!obter(f, ficheiros.last(), 0).imagem.isNull());
        QCOMPARE(c.memoria().quantas(), ImagensDescodificadas::kMaximoImagens);
        const auto tem = [&](int i) { return c.memoria().contem(CarregadorImagens::chave(ficheiros[i]), 0); };
        QVERIFY(tem(0));
        QVERIFY(!tem(1));
        QVERIFY(tem(2));
        QVERIFY(tem(ImagensDescodificadas::kMaximoImagens));
    }

    // Large images reach the byte limit long before 600: the oldest go first.
    void limiteDeBytesLargaAsMaisAntigas() {
        Pasta p;
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        const QString primeiro = p.escrever(QStringLiteral("0.png"), png({1024, 768}));
        const qint64 cada = obter(f, primeiro, 0).imagem.sizeInBytes();
        QVERIFY(cada >= 1024 * 768 * 3);
        const int cabem = int(ImagensDescodificadas::kMaximoBytes / cada);
        QVERIFY(cabem < ImagensDescodificadas::kMaximoImagens);
        QStringList ficheiros{primeiro};
        for (int i = 1; i <= cabem; ++i) {
            ficheiros << p.escrever(QStringLiteral("%1.png").arg(i), png({1024, 768}));
            QVERIFY(!obter(f, ficheiros.last(), 0).imagem.isNull());
        }
        QCOMPARE(c.memoria().quantas(), cabem);
        QVERIFY(c.memoria().bytes() <= ImagensDescodificadas::kMaximoBytes);
        QVERIFY(!c.memoria().contem(CarregadorImagens::chave(primeiro), 0));
        QVERIFY(c.memoria().contem(CarregadorImagens::chave(ficheiros[1]), 0));
        QVERIFY(c.memoria().contem(CarregadorImagens::chave(ficheiros.last()), 0));
    }

    // Replacing an image under its key counts its bytes once; one larger than
    // the whole limit is not kept (and drops nothing); forgetting an address
    // drops all its widths and nothing else.
    void memoriaContaESquece() {
        ImagensDescodificadas m(10, 10'000);
        QImage pequena(10, 10, QImage::Format_RGB32);  // 400 bytes
        pequena.fill(Qt::blue);
        m.guardar(QStringLiteral("a"), 10, pequena);
        m.guardar(QStringLiteral("a"), 10, pequena);
        m.guardar(QStringLiteral("a"), 20, pequena);
        m.guardar(QStringLiteral("b"), 10, pequena);
        QCOMPARE(m.bytes(), 1200);
        m.guardar(QStringLiteral("c"), 10, QImage(100, 100, QImage::Format_RGB32));
        QCOMPARE(m.quantas(), 3);
        m.esquecer(QStringLiteral("a"));
        QCOMPARE(m.quantas(), 1);
        QCOMPARE(m.bytes(), 400);
        QVERIFY(m.contem(QStringLiteral("b"), 10));
    }

    // The brand logo file is replaced while the app runs: once its address is
    // forgotten, the new file is read (the old image was still being served).
    void esquecerLeOFicheiroNovo() {
        Pasta p;
        const QString ficheiro = p.escrever(QStringLiteral("marca.png"), png({200, 100}, Qt::red));
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        const QString endereco = QUrl::fromLocalFile(ficheiro).toString();
        QCOMPARE(obter(f, endereco, 160).imagem.pixelColor(5, 5), QColor(Qt::red));
        gravar(ficheiro, png({200, 50}, Qt::blue));
        QCOMPARE(obter(f, endereco, 160).imagem.pixelColor(5, 5), QColor(Qt::red));
        c.esquecer(ficheiro);
        const QImage nova = obter(f, endereco, 160).imagem;
        QCOMPARE(nova.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(nova.size(), QSize(160, 40));
    }

    // A GIF whose frame is wider than the screen its header gives ignores the
    // scaled size; the view still gets at most the width it asked for.
    void larguraPedidaQuandoOCabecalhoMente() {
        // The fuzz finding "achado-gif-mais-largo-do-que-diz" without its two bytes of width.
        QByteArray corpo = QByteArray::fromHex(
            "4749463839610c2408000000002c52000c2f0000a5eb89ff00a14089504e470d"
            "0a1a0a0000000d49484452000186a0000186a0080200000027309c9f0000000c"
            "49444154789c44ae426082");
        QBuffer fonte(&corpo);
        QVERIFY(fonte.open(QIODevice::ReadOnly));
        const auto r = descodificacao::descodificar(&fonte, 1024);
        if (r.ok()) QVERIFY2(r.valor().width() <= 1024, qPrintable(QString::number(r.valor().width())));
    }

    // ---- failures: the caller shows its placeholder ------------------------------

    void falhas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");  // empty: any error text
        QTest::newRow("404") << "404"
                             << "estado HTTP 404";
        QTest::newRow("HTML em vez de imagem") << "html" << descodificacao::kNaoEImagem;
        QTest::newRow("PNG cortado") << "cortado" << descodificacao::kNaoEImagem;
        QTest::newRow("cabeçalho de 60000 × 60000") << "gigante" << descodificacao::kDemasiadoGrande;
        // Its header says 780 × 14336; its frame is 780 × 41471, 32 million pixels.
        QTest::newRow("GIF maior do que diz") << "gifMaior"
                                              << "";
        QTest::newRow("corpo de 800 MB declarado") << "declarado" << descodificacao::kDemasiadoGrande;
        QTest::newRow("corpo sem fim") << "semFim" << descodificacao::kDemasiadoGrande;
        QTest::newRow("certificado não confiável") << "certificado"
                                                   << "";
        QTest::newRow("endereço sem esquema") << "invalido" << CarregadorImagens::kEnderecoInvalido;
        QTest::newRow("ficheiro inexistente") << "semFicheiro" << descodificacao::kSemFicheiro;
        QTest::newRow("pasta") << "pasta" << descodificacao::kNaoEImagem;
        // Addresses from the gateway that name a local file or a resource.
        QTest::newRow("ficheiro local não autorizado") << "naoAutorizado" << CarregadorImagens::kEnderecoInvalido;
        QTest::newRow("file: não autorizado") << "fileNaoAutorizado" << CarregadorImagens::kEnderecoInvalido;
        QTest::newRow("recurso qrc") << "qrc" << CarregadorImagens::kEnderecoInvalido;
        QTest::newRow("pipe com nome") << "fifo" << descodificacao::kNaoEImagem;
        QTest::newRow("ficheiro de 21 MB") << "ficheiroGrande" << descodificacao::kDemasiadoGrande;
        QTest::newRow("ficheiro gigante") << "ficheiroGigante" << descodificacao::kDemasiadoGrande;
    }
    void falhas() {
        QFETCH(QString, caso);
        QFETCH(QString, erro);
        Ambiente a;
        Pasta p;
        sim::Simulador outro;  // its CA is trusted by no one
        QVERIFY(outro.iniciar());
        const QString caminho = QStringLiteral("/t/x.png");
        QString endereco = a.sim->urlBase() + caminho;
        const QByteArray bom = png({64, 64});
        if (caso == "404")
            a.sim->roteiro(
                caminho,
                sim::Resposta{.status = 404, .corpo = "<html>nada</html>", .tipo = "text/html", .verificar = false});
        if (caso == "html")
            a.sim->roteiro(caminho,
                           sim::Resposta{.corpo = "<html>olá</html>", .tipo = "text/html", .verificar = false});
        if (caso == "cortado") a.sim->roteiro(caminho, imagem(bom.left(bom.size() / 2)));
        if (caso == "gigante") a.sim->roteiro(caminho, imagem(pngGigante(60000)));
        if (caso == "gifMaior")
            a.sim->roteiro(caminho, imagem(QByteArray::fromHex("474946383961"
                                                               "0c03ffa1"
                                                               "00f9002c"
                                                               "0000003800000000080200")));
        if (caso == "declarado")
            a.sim->roteiro(
                caminho,
                sim::Resposta{.corpo = bom, .tipo = "image/png", .verificar = false, .corpoGerado = 800LL << 20});
        if (caso == "semFim")
            a.sim->roteiro(caminho,
                           sim::Resposta{.corpo = bom, .tipo = "image/png", .verificar = false, .semFim = true});
        if (caso == "certificado") {
            outro.roteiro(caminho, imagem(bom));
            endereco = outro.urlBase() + caminho;
        }
        if (caso == "invalido") endereco = QStringLiteral("images/logo.png");
        if (caso == "semFicheiro") endereco = p.caminho(QStringLiteral("nada.png"));
        if (caso == "pasta") {
            endereco = p.dir.path();
            CarregadorImagens::permitirLocal(endereco);
        }
        if (caso == "naoAutorizado" || caso == "fileNaoAutorizado") {
            endereco = p.dir.filePath(QStringLiteral("alheio.png"));
            gravar(endereco, bom);
            if (caso == "fileNaoAutorizado") endereco = QUrl::fromLocalFile(endereco).toString();
        }
        if (caso == "qrc")
            endereco = QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Controls/Basic/images/check.png");
        if (caso == "fifo") {
            endereco = p.caminho(QStringLiteral("fifo.png"));
            QCOMPARE(::mkfifo(QFile::encodeName(endereco).constData(), 0600), 0);
        }
        if (caso == "ficheiroGrande") {
            endereco = p.escrever(QStringLiteral("grande.png"), bom);
            QFile f(endereco);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(21LL << 20));  // sparse
        }
        if (caso == "ficheiroGigante") endereco = p.escrever(QStringLiteral("gigante.png"), pngGigante(60000));

        CarregadorImagens c({});
        FornecedorImagens f(&c);
        const Obtida o = obter(f, endereco, 160);
        QVERIFY(o.imagem.isNull());
        QVERIFY(!o.erro.isEmpty());
        if (!erro.isEmpty()) QCOMPARE(o.erro, erro);
        QCOMPARE(c.memoria().quantas(), 0);
        if (caso == "certificado") QVERIFY(outro.registo().isEmpty());  // the handshake failed: no request was sent
    }

    // ---- the disk cache -----------------------------------------------------------

    // A second loader on the same folder (the next start of the app) honours
    // the server's cache headers: a fresh logo costs no request, a stale one
    // is revalidated and its 304 served from the disk, no-store fetches again.
    void cacheEmDisco_data() {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<int>("pedidosNoSegundo");
        QTest::addColumn<bool>("condicional");
        QTest::newRow("fresco") << QByteArray("max-age=3600") << 0 << false;
        QTest::newRow("obsoleto: 304") << QByteArray("no-cache") << 1 << true;
        QTest::newRow("no-store") << QByteArray("no-store") << 1 << false;
    }
    void cacheEmDisco() {
        QFETCH(QByteArray, cacheControl);
        QFETCH(int, pedidosNoSegundo);
        QFETCH(bool, condicional);
        Ambiente a;
        const QString caminho = QStringLiteral("/t/logo.png");
        const QByteArray corpo = png({320, 160});
        const auto resposta = imagem(corpo, {{"Cache-Control", cacheControl}, {"ETag", "\"v1\""}});
        a.sim->roteiro(
            caminho,
            [resposta](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                if (p.cabecalho(QStringLiteral("If-None-Match")) == QLatin1String("\"v1\""))
                    return sim::Resposta{
                        .status = 304, .tipo = "", .cabecalhos = resposta.cabecalhos, .verificar = false};
                return resposta;
            },
            false);
        const QString endereco = a.sim->urlBase() + caminho;
        const QString pasta = CacheImagens::pastaDisco();
        {
            CarregadorImagens c(pasta);
            FornecedorImagens f(&c);
            QCOMPARE(obter(f, endereco, 160).imagem.size(), QSize(160, 80));
        }
        QCOMPARE(a.pedidos(caminho).size(), 1);
        QVERIFY(QFileInfo(pasta).isDir());
        CarregadorImagens c(pasta);
        FornecedorImagens f(&c);
        QCOMPARE(obter(f, endereco, 160).imagem.size(), QSize(160, 80));
        const auto pedidos = a.pedidos(caminho);
        QCOMPARE(pedidos.size(), 1 + pedidosNoSegundo);
        if (pedidosNoSegundo)
            QCOMPARE(pedidos.last().cabecalho(QStringLiteral("If-None-Match")).isEmpty(), !condicional);
    }

    // ---- downloads: bounded, newest first, cancelled with their Image ------------

    void cancelamento() {
        Ambiente a;
        for (int i = 0; i < 200; ++i)
            a.sim->roteiro(QStringLiteral("/t/%1.png").arg(i),
                           sim::Resposta{.nuncaResponder = true, .verificar = false});
        CarregadorImagens c({});
        FornecedorImagens f(&c);
        std::vector<std::unique_ptr<QQuickImageResponse>> respostas;
        std::vector<std::unique_ptr<QSignalSpy>> fins;
        auto pedir = [&](int i) {
            const QString endereco = a.sim->urlBase() + QStringLiteral("/t/%1.png").arg(i);
            respostas.emplace_back(f.requestImageResponse(QUrl::toPercentEncoding(endereco), {160, -1}));
            fins.push_back(std::make_unique<QSignalSpy>(respostas.back().get(), &QQuickImageResponse::finished));
        };
        const auto enviados = [&] {
            QStringList r;
            for (const auto& p : a.sim->registo()) r << p.caminho;
            return r;
        };
        for (int i = 0; i < 6; ++i) pedir(i);
        QTRY_COMPARE(c.transferencias(), CarregadorImagens::kMaximoTransferencias);
        QTRY_COMPARE(enviados().size(), 6);
        // Three more wait; when a slot frees, the newest goes first.
        for (int i = 6; i < 9; ++i) pedir(i);
        QTRY_COMPARE(c.emFila(), 3);
        respostas[0]->cancel();
        QTRY_COMPARE(fins[0]->count(), 1);  // Qt waits for finished after a cancel
        QTRY_COMPARE(c.emFila(), 2);
        QTRY_COMPARE(enviados().size(), 7);
        QCOMPARE(enviados().last(), QStringLiteral("/t/8.png"));
        QCOMPARE(c.transferencias(), CarregadorImagens::kMaximoTransferencias);
        // A queued request whose Image went away is never sent.
        respostas[6]->cancel();
        QTRY_COMPARE(c.emFila(), 1);

        // A list flicked past: many rows ask and go away before their images come.
        for (int i = 9; i < 200; ++i) pedir(i);
        QTRY_COMPARE(c.emFila(), 192);
        for (auto& r : respostas) r->cancel();
        QTRY_COMPARE(c.transferencias(), 0);
        QCOMPARE(c.emFila(), 0);
        for (const auto& s : fins) QTRY_COMPARE(s->count(), 1);
        const QStringList caminhos = enviados();
        // Only the first six and the one that took the freed slot ever went out.
        QVERIFY2(caminhos.size() == 7, qPrintable(caminhos.join(u' ')));
        QVERIFY(!caminhos.contains(QStringLiteral("/t/6.png")));
    }

    // ---- the QML component ---------------------------------------------------------

    // ImagemRede through the provider the app installs: the placeholder without
    // an address, while loading and on failure; the address reaches the server
    // exactly (percent-encoded inside the image URL); a forgotten file is read again.
    void imagemRede() {
        Ambiente a;
        Pasta p;
        const QString caminho = QStringLiteral("/t/canal%20um.png");
        a.sim->roteiro(caminho, imagem(png({320, 160})));
        a.sim->roteiro(QStringLiteral("/t/lento.png"), sim::Resposta{.nuncaResponder = true, .verificar = false});
        a.sim->roteiro(QStringLiteral("/t/nada.png"), sim::Resposta{.status = 404, .tipo = "", .verificar = false});
        const QString ficheiro = p.escrever(QStringLiteral("marca.png"), png({200, 100}, Qt::red));

        QQmlEngine motor;
        motor.addImportPath(QStringLiteral("qrc:/"));
        CacheImagens::instalar(&motor);
        QQmlComponent componente(&motor);
        componente.setData(R"(
            import QtQuick
            import Velora.Images
            ImagemRede {
                width: 160; height: 160
                larguraDescodificada: 160
                placeholder: Component { Rectangle { color: "grey" } }
            })",
                           QUrl::fromLocalFile(p.caminho(QStringLiteral("Teste.qml"))));
        std::unique_ptr<QObject> objeto(componente.create());
        QVERIFY2(objeto, qPrintable(componente.errorString()));
        auto* imagemQml = objeto->findChild<QQuickItem*>(QStringLiteral("imagemRedeImagem"));
        QVERIFY(imagemQml);
        const auto placeholder = [&] { return objeto->property("mostraPlaceholder").toBool(); };
        const auto status = [&] { return imagemQml->property("status").toInt(); };
        constexpr int kPronta = 1, kErro = 3;

        QVERIFY(placeholder());  // no address yet

        objeto->setProperty("endereco", a.sim->urlBase() + QStringLiteral("/t/lento.png"));
        QTRY_COMPARE(a.pedidos(QStringLiteral("/t/lento.png")).size(), 1);
        QVERIFY(placeholder());  // loading

        objeto->setProperty("endereco", a.sim->urlBase() + caminho + QStringLiteral("?v=2&t=a+b"));
        QTRY_COMPARE(status(), kPronta);
        QVERIFY(!placeholder());
        QCOMPARE(imagemQml->implicitWidth(), 160.0);
        QCOMPARE(imagemQml->implicitHeight(), 80.0);
        const auto pedidos = a.pedidos(caminho);
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.first().query, QStringLiteral("v=2&t=a+b"));
        // The Image went to another address: the slow one's download was dropped.
        QTRY_COMPARE(CacheImagens::carregador()->transferencias(), 0);

        objeto->setProperty("endereco", a.sim->urlBase() + QStringLiteral("/t/nada.png"));
        QTRY_COMPARE(status(), kErro);
        QVERIFY(placeholder());

        objeto->setProperty("endereco", ficheiro);
        QTRY_COMPARE(status(), kPronta);
        QCOMPARE(imagemQml->implicitHeight(), 80.0);
        gravar(ficheiro, png({200, 50}, Qt::blue));
        CacheImagens::esquecer(QUrl::fromLocalFile(ficheiro).toString());
        QTRY_COMPARE(imagemQml->implicitHeight(), 40.0);
        QCOMPARE(status(), kPronta);

        objeto.reset();
        // The process-wide loader lets go of its connections before the simulator stops.
        Reinicio::tudo();
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    qml_register_types_Velora_Base();
    qml_register_types_Velora_Images();
    ImagensTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "imagens_test.moc"
