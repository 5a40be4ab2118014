// The service's brand: the colour, name and image rules, the hello's brand
// taken, stored and restored, the logo fetched, refused or removed, and the
// window renamed only when the name changes.
#include "ambiente.h"
#include "brand/brand.h"
#include "brand/fx.h"
#include "brand/tema.h"
#include "images/cache_imagens.h"
#include "base/canal_plataforma.h"
#include "channel/codec.h"
#include "sim/marca.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

using namespace velora;
using namespace velora::teste;

namespace {

// A stand-in runner that records the channel's calls (the window title).
struct Anfitriao {
    // Decoded calls in the order they arrived, each one kept whatever its method; titulos() picks
    // the renames out of it.
    QList<canal::Chamada> chamadas;
    static void enviar(void* ctx, const char*, const unsigned char* data, size_t len, VeloraReplyFn reply, void* rctx) {
        auto* self = static_cast<Anfitriao*>(ctx);
        self->chamadas << *canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)));
        // The reply is posted to the event loop, so the caller gets it after enviar has returned.
        // The lambda holds its own copy of the encoded bytes because the local one is gone by
        // then, and without a running event loop no reply is ever delivered.
        const QByteArray resposta = canal::codificarResposta(canal::Resposta::sucesso());
        QTimer::singleShot(0, [resposta, reply, rctx] {
            reply(rctx, reinterpret_cast<const unsigned char*>(resposta.constData()), size_t(resposta.size()));
        });
    }
    // Titles in the order they were asked for, repeats included, so a needless rename shows up as
    // an extra entry.
    [[nodiscard]] QStringList titulos() const {
        QStringList r;
        for (const auto& c : chamadas)
            if (c.metodo == QStringLiteral("setTitle")) r << c.argumento.toString();
        return r;
    }
};

// Only the eight signature bytes, with no picture behind them: the tests that accept such a body
// show that the checks go by leading bytes and size, not by decoding.
const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);

// Pads the given start with 'x' to exactly tamanho bytes, so tamanho must not be below the length
// of inicio. corpoDe(kPng, 64) is 8 signature bytes and 56 of filler.
QByteArray corpoDe(const QByteArray& inicio, qsizetype tamanho) {
    return inicio + QByteArray(tamanho - inicio.size(), 'x');
}
// A RIFF container of this kind ("WEBP", "WAVE"), its size field included.
QByteArray riff(const char* tipo) { return QByteArray("RIFF") + QByteArray(4, '\x10') + QByteArray(tipo); }

// The brand with a logo at a scripted address of the simulator.
QJsonObject marca(const QString& logo, const QString& nome = QStringLiteral("Aurora TV")) {
    QJsonObject o{{"name", nome}, {"accent", QStringLiteral("#FF7A1A")}, {"support", QStringLiteral("ajuda")}};
    // An empty logo leaves the member out altogether; logoSubstituidoERemovido uses this to send a
    // brand without a logo.
    if (!logo.isEmpty()) o.insert(QStringLiteral("logo"), logo);
    return o;
}

void servirLogo(Ambiente& a, const QString& caminho, const QByteArray& corpo, int status = 200) {
    sim::Resposta r;
    r.status = status;
    r.corpo = corpo;
    // The type says PNG whatever the body holds, so when an HTML page or a WAVE file is refused
    // the declared type cannot be the reason.
    r.tipo = "image/png";
    r.verificar = false;
    a.sim->roteiro(caminho, r);
}

}  // namespace

// Each slot with a _data twin runs once per row of that table. Brand, Fx and Tema keep their state
// outside the test object, so a slot must start from a fresh Ambiente or a Reinicio::tudo() before
// it checks versions or stored values.
class MarcaTest : public QObject {
    Q_OBJECT
private slots:
    void cor_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("esperada");  // "#AARRGGBB", or empty for none
        QTest::newRow("#RRGGBB") << QJsonValue(QStringLiteral("#FF8800")) << QStringLiteral("#ffff8800");
        QTest::newRow("sem #, minúsculas") << QJsonValue(QStringLiteral("ff8800")) << QStringLiteral("#ffff8800");
        QTest::newRow("AARRGGBB") << QJsonValue(QStringLiteral("CCFF8800")) << QStringLiteral("#ccff8800");
        QTest::newRow("brancos e #") << QJsonValue(QStringLiteral(" #33aa55 ")) << QStringLiteral("#ff33aa55");
        // The lowest alpha the table accepts: 0x20 is 32 of 255, and the next row, 0x1F (31), is
        // refused. The pair pins the limit from both sides.
        QTest::newRow("alfa 0x20") << QJsonValue(QStringLiteral("20FF8800")) << QStringLiteral("#20ff8800");
        QTest::newRow("alfa 0x1F") << QJsonValue(QStringLiteral("1F33AA55")) << QString();
        QTest::newRow("alfa 0x10") << QJsonValue(QStringLiteral("10FF8800")) << QString();
        // QColor itself reads the three-digit form, so this row fails if the text is simply handed
        // to it.
        QTest::newRow("#RGB") << QJsonValue(QStringLiteral("#F80")) << QString();
        QTest::newRow("não hexadecimal") << QJsonValue(QStringLiteral("#GG8800")) << QString();
        // Eight characters long, like AARRGGBB, so a check of length alone would let it through;
        // the 'x' has to be noticed.
        QTest::newRow("0x à frente") << QJsonValue(QStringLiteral("0xFF8800")) << QString();
        // Also eight characters: a number parser that takes a sign would read it, so every
        // character must be a hexadecimal digit.
        QTest::newRow("sinal") << QJsonValue(QStringLiteral("-FF88000")) << QString();
        // Six characters, the length of RRGGBB, and a name QColor knows; neither makes it
        // acceptable here.
        QTest::newRow("nome de cor") << QJsonValue(QStringLiteral("orange")) << QString();
        QTest::newRow("vazio") << QJsonValue(QString()) << QString();
        QTest::newRow("nulo") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("objeto") << QJsonValue(QJsonObject{{"r", 255}}) << QString();
    }
    void cor() {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, esperada);
        const auto c = Brand::cor(valor);
        // HexArgb writes the alpha first and in lower case, which is why the expected texts look
        // like "#ffff8800". A refused value becomes an empty string and matches the rows that
        // expect none.
        QCOMPARE(c ? c->name(QColor::HexArgb) : QString(), esperada);
    }

    void hexDevolveOQueLeu() {
        // The optionals are dereferenced directly, so both inputs here must be ones that cor
        // accepts.
        QCOMPARE(Brand::hex(*Brand::cor(QJsonValue(QStringLiteral("#33AA55")))), QStringLiteral("#33AA55"));
        // Alpha is not written; channels are upper-case pairs.
        QCOMPARE(Brand::hex(*Brand::cor(QJsonValue(QStringLiteral("800a0b0c")))), QStringLiteral("#0A0B0C"));
    }

    void pareceImagem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("imagem");
        QTest::newRow("PNG") << corpoDe(kPng, 64) << true;
        QTest::newRow("JPEG") << corpoDe("\xFF\xD8\xFF", 64) << true;
        QTest::newRow("GIF") << corpoDe("GIF89a", 64) << true;
        QTest::newRow("BMP") << corpoDe("BM", 64) << true;
        // The header made by riff() is 12 bytes: "RIFF", four of size, then the kind. The kind at
        // offset 8 is the only difference from the WAVE row below, so "RIFF" alone is not enough.
        QTest::newRow("WebP") << corpoDe(riff("WEBP"), 64) << true;
        QTest::newRow("RIFF sem WEBP") << corpoDe(riff("WAVE"), 64) << false;
        // The whole PNG signature is there, so it is the length that gets this one refused.
        QTest::newRow("11 bytes de PNG") << corpoDe(kPng, 11) << false;
        QTest::newRow("HTML") << corpoDe("<!doctype html>", 64) << false;
    }
    void pareceImagem() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, imagem);
        QCOMPARE(Brand::pareceImagem(bytes), imagem);
    }

    void nomeEInicial_data() {
        QTest::addColumn<QJsonValue>("nome");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("inicial");
        QTest::newRow("sem nome") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("Velora")
                                  << QStringLiteral("V");
        // Trimming comes before the initial is taken, otherwise it would be a space. The initial
        // is upper-cased while the name keeps its own case.
        QTest::newRow("brancos à volta") << QJsonValue(QStringLiteral("  mar aberto ")) << QStringLiteral("mar aberto")
                                         << QStringLiteral("M");
        QTest::newRow("só brancos") << QJsonValue(QStringLiteral("   ")) << QStringLiteral("Velora")
                                    << QStringLiteral("V");
        // A number is taken as its text, unlike the list in the next row, which counts as no name
        // and gives the product's.
        QTest::newRow("número") << QJsonValue(7) << QStringLiteral("7") << QStringLiteral("7");
        QTest::newRow("lista") << QJsonValue(QJsonArray{1}) << QStringLiteral("Velora") << QStringLiteral("V");
        QTest::newRow("emoji primeiro") << QJsonValue(QStringLiteral("⚽ Bola")) << QStringLiteral("⚽ Bola")
                                        << QStringLiteral("⚽");
        // A title, not a text: cut with an ellipsis.
        QTest::newRow("5 000 caracteres")
            << QJsonValue(QStringLiteral("Nome ") + QString(4995, u'x'))
            << QStringLiteral("Nome ") + QString(Brand::kNomeMaximo - 5, u'x') + QStringLiteral("…")
            << QStringLiteral("N");
    }
    void nomeEInicial() {
        QFETCH(QJsonValue, nome);
        QFETCH(QString, mostrado);
        QFETCH(QString, inicial);
        // The brand outlives a row, so the name left by the previous one must go before a row that
        // expects the product's name.
        Reinicio::tudo();
        QJsonObject o;
        // The "sem nome" row is the undefined one: its object has no "name" member at all, which
        // differs from a null or blank name.
        if (!nome.isUndefined()) o.insert(QStringLiteral("name"), nome);
        Brand::aplicarMapa(o);
        // The long row shows kNomeMaximo characters and then the ellipsis: "Nome " takes 5 of them
        // and the x's the other kNomeMaximo - 5.
        QCOMPARE(Brand::nomeNoEcra(), mostrado);
        QCOMPARE(Tema::instancia()->marcaNome(), mostrado);
        QCOMPARE(Brand::inicial(), inicial);
        // Only what is drawn is cut: the name is kept as given.
        if (nome.isString() && !nome.toString().trimmed().isEmpty())
            QCOMPARE(Brand::nomeOuProduto(), nome.toString().trimmed());
    }

    // A long support contact is kept and stored whole (copying it gives it
    // all) and drawn cut.
    void suporteInteiroGuardadoCortadoNoEcra() {
        Ambiente a;
        const QString longo = QStringLiteral("suporte@aurora.example ") + QString(1000, u'9');
        Brand::aplicarMapa(QJsonObject{{QStringLiteral("support"), longo}});
        Brand::guardar();
        // Memory is cleared between guardar and carregar, so the text compared below can only have
        // come from the file.
        Brand::reiniciar();
        Brand::carregar();
        QCOMPARE(Brand::suporte, std::optional<QString>(longo));
        QCOMPARE(Tema::instancia()->marcaSuporteInteiro(), longo);
        // The ellipsis comes on top of the limit: the drawn text is kSuporteMaximo characters plus
        // one.
        QCOMPARE(Tema::instancia()->marcaSuporte(), longo.left(Brand::kSuporteMaximo) + QStringLiteral("…"));
    }

    // The hello's brand: applied, painted, stored as the file lays it out,
    // the logo saved as served, and restored on the next start.
    void marcaDoHelloGuardadaERestaurada() {
        Ambiente a;
        Anfitriao runner;
        const VeloraHost h{VELORA_HOST_ABI_VERSION, reinterpret_cast<void*>(1), &Anfitriao::enviar, &runner};
        // Installed before the connection so that the rename it causes is recorded. Both h and
        // runner are locals, so the channel is detached further down, before they go out of scope.
        CanalPlataforma::instalar(&h);
        a.contaComDispositivo();
        const QJsonValue demo = sim::Marca::marcaDemo(a.sim->urlBase());
        a.sim->servico().definirMarca(QStringLiteral("ana"), demo);
        // The spy must exist before the hello, or the change it brings would go uncounted.
        QSignalSpy mudou(Tema::instancia(), &Tema::marcaMudou);

        QVERIFY(esperar(Gateway::connect()).ok());
        QCOMPARE(Brand::nomeOuProduto(), QStringLiteral("Aurora TV"));
        // Name, accent, logo and support arrive together and count as one change, not one for each
        // member.
        QCOMPARE(Brand::versao, 1);
        QVERIFY(mudou.count() >= 1);
        // The accent in use is the brand's after Fx::legivel, so the expected value goes through
        // the same function instead of being a fixed colour.
        QCOMPARE(Fx::accent, Fx::legivel(QColor(0xFFFF7A1Au)));
        const QString logo = demo.toObject().value(QStringLiteral("logo")).toString();
        // Compared byte for byte, so the order of the members and the compact layout are part of
        // what is checked. The single arg() fills both %1 places: the address given and the
        // address last taken are the same here.
        QCOMPARE(
            a.ler(QStringLiteral("brand.json")),
            QStringLiteral(
                R"({"name":"Aurora TV","accent":"#FF7A1A","logo":"%1","logo_ok":"%1","support":"suporte@aurora.example · 210 000 000"})")
                .arg(logo)
                .toUtf8());
        const QByteArray servido = sim::Marca::logo(QStringLiteral("/sim/marca/aurora.png")).corpo;
        QCOMPARE(a.ler(QStringLiteral("brand_logo.img")), servido);
        QCOMPARE(Brand::logoFicheiro, std::optional<QString>(Brand::ficheiroLogo()));
        // The title travels through the event loop, so it is waited for instead of being compared
        // at once.
        QTRY_COMPARE(runner.titulos(), QStringList{QStringLiteral("Aurora TV")});

        // The silent hello with the same brand: no request for the logo, no
        // change counted, no rename.
        QVERIFY(esperar(Gateway::connect(true)).ok());
        // The total since the start of the test: the one request belongs to the first hello.
        QCOMPARE(a.pedidos(QStringLiteral("/sim/marca/aurora.png")).size(), 1);
        QCOMPARE(Brand::versao, 1);
        // Gives a late rename time to arrive; without the pause the count below could pass just
        // because the call had not come yet.
        QTest::qWait(20);
        QCOMPARE(runner.titulos().size(), 1);
        CanalPlataforma::instalar(nullptr);

        // The next start: everything forgotten, then restored from the files.
        Reinicio::tudo();
        QCOMPARE(Fx::accent, QColor(0xFF4CC2FFu));
        Brand::carregar();
        QCOMPARE(Brand::nomeOuProduto(), QStringLiteral("Aurora TV"));
        QCOMPARE(Brand::logoOk, std::optional<QString>(logo));
        QCOMPARE(Brand::logoFicheiro, std::optional<QString>(Brand::ficheiroLogo()));
        QCOMPARE(Brand::suporte, std::optional<QString>(QStringLiteral("suporte@aurora.example · 210 000 000")));
        QCOMPARE(Fx::accent, Fx::legivel(QColor(0xFFFF7A1Au)));
        // Restoring is not a change: carregar brings back name, logo and accent and leaves the
        // counter at 0.
        QCOMPARE(Brand::versao, 0);
    }

    // A brand that is not an object changes nothing and writes nothing.
    void marcaQueNaoEObjeto_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::newRow("texto") << QJsonValue(QStringLiteral("Aurora TV"));
        // The list holds a valid brand, which must not be dug out of it.
        QTest::newRow("lista") << QJsonValue(QJsonArray{marca(QString())});
        QTest::newRow("número") << QJsonValue(3);
        QTest::newRow("nulo") << QJsonValue(QJsonValue::Null);
    }
    void marcaQueNaoEObjeto() {
        QFETCH(QJsonValue, valor);
        Ambiente a;
        a.contaComDispositivo();
        a.sim->servico().definirMarca(QStringLiteral("ana"), valor);
        QVERIFY(esperar(Gateway::connect()).ok());
        QCOMPARE(Brand::nome, std::nullopt);
        QCOMPARE(Brand::versao, 0);
        // The file's absence shows that the refusal comes before anything is stored, not that an
        // empty brand was written.
        QVERIFY(!QFileInfo::exists(Brand::ficheiro()));
    }

    // A logo that fails any check leaves the stored one, its address and the
    // emblem as they were; the next hello tries again.
    void logoRecusado_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        // One byte short of the 64-byte bodies that pareceImagem_data accepts, with a correct
        // signature, so only the size can refuse it.
        QTest::newRow("63 bytes") << "/l/curto.png" << corpoDe(kPng, 63) << 200;
        // 5 * 1024 * 1024 is 5,242,880 bytes, again with a good signature, so this row tests the
        // upper limit.
        QTest::newRow("5 MB") << "/l/grande.png" << corpoDe(kPng, 5 * 1024 * 1024) << 200;
        QTest::newRow("página HTML") << "/l/pagina.png" << corpoDe("<!doctype html><p>", 500) << 200;
        QTest::newRow("RIFF sem WEBP") << "/l/riff.webp" << corpoDe(riff("WAVE"), 500) << 200;
        // The body would pass as a logo; the status alone must refuse it.
        QTest::newRow("404") << "/l/falta.png" << corpoDe(kPng, 500) << 404;
        // Status 0 marks a row the simulator does not serve: the address is used as written, and
        // requests are not counted for it.
        QTest::newRow("ficheiro local") << "file:///etc/hostname" << QByteArray() << 0;
    }
    void logoRecusado() {
        QFETCH(QString, caminho);
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        Ambiente a;
        // A good logo goes in first, since "left as it was" can only be checked when there is
        // something to lose.
        servirLogo(a, QStringLiteral("/l/bom.png"), corpoDe(kPng, 100));
        const QString bom = a.sim->urlBase() + QStringLiteral("/l/bom.png");
        esperar(Brand::doServidor(QJsonValue(marca(bom))));
        QCOMPARE(a.ler(QStringLiteral("brand_logo.img")), corpoDe(kPng, 100));
        const int versao = Brand::versao;

        QString novo = caminho;
        if (status) {
            servirLogo(a, caminho, corpo, status);
            novo = a.sim->urlBase() + caminho;
        }
        esperar(Brand::doServidor(QJsonValue(marca(novo))));
        QCOMPARE(a.ler(QStringLiteral("brand_logo.img")), corpoDe(kPng, 100));
        // logoOk still names the logo on disk, although the brand just received named another
        // address.
        QCOMPARE(Brand::logoOk, std::optional<QString>(bom));
        QCOMPARE(Brand::logoFicheiro, std::optional<QString>(Brand::ficheiroLogo()));
        // Both brands differ only in the logo address, so a refused logo leaves nothing visible
        // changed and the counter stays.
        QCOMPARE(Brand::versao, versao);
        // Not taken, so tried again by the next hello.
        esperar(Brand::doServidor(QJsonValue(marca(novo))));
        // One request for each of the two brands that named this address; a refusal that was
        // remembered would leave it at 1.
        if (status) QCOMPARE(a.pedidos(caminho).size(), 2);
    }

    void logoEnormeNaoEDescarregadoInteiro() {
        Ambiente a;
        esperar(Brand::doServidor(QJsonValue(marca(a.sim->urlBase() + QStringLiteral("/sim/marca/enorme.png")))));
        QVERIFY(!QFileInfo::exists(Brand::ficheiroLogo()));
        QCOMPARE(Brand::logoOk, std::nullopt);
        // The name and accent still arrived.
        QCOMPARE(Brand::nomeOuProduto(), QStringLiteral("Aurora TV"));
        // The refused logo does not hold back the rest: the other members still count as one
        // change.
        QCOMPARE(Brand::versao, 1);
    }

    // A new logo replaces the file and the image cache forgets the old picture;
    // no logo at all deletes the file and the emblem falls back to the initial.
    void logoSubstituidoERemovido() {
        Ambiente a;
        servirLogo(a, QStringLiteral("/l/a.png"), corpoDe(kPng, 100));
        // A GIF body under a .png path and type: it is accepted on its bytes, and its content and
        // length differ from the first logo's, so the file shows which one is stored.
        servirLogo(a, QStringLiteral("/l/b.png"), corpoDe("GIF89a", 200));
        esperar(Brand::doServidor(QJsonValue(marca(a.sim->urlBase() + QStringLiteral("/l/a.png")))));
        // Created after the first logo, so the counts below cover only the replacement and the
        // removal.
        QSignalSpy esquecido(CacheImagens::instancia(), &CacheImagens::esquecido);
        esperar(Brand::doServidor(QJsonValue(marca(a.sim->urlBase() + QStringLiteral("/l/b.png")))));
        QCOMPARE(a.ler(QStringLiteral("brand_logo.img")), corpoDe("GIF89a", 200));
        QCOMPARE(esquecido.count(), 1);
        // Every logo is saved to the same brand_logo.img, so the path does not tell a new picture
        // from the old one. The cache has to drop the entry under that path's key, or it could go
        // on showing the old picture.
        QCOMPARE(esquecido.at(0).at(0).toString(), CacheImagens::instancia()->chave(Tema::instancia()->marcaLogo()));
        QCOMPARE(Brand::versao, 2);

        esperar(Brand::doServidor(QJsonValue(marca(QString()))));
        QVERIFY(!QFileInfo::exists(Brand::ficheiroLogo()));
        QCOMPARE(Brand::logoFicheiro, std::nullopt);
        QCOMPARE(Brand::logoOk, std::nullopt);
        QCOMPARE(Tema::instancia()->marcaLogo(), QString());
        // Removal drops the cached picture too: one signal for the replacement and one for this.
        QCOMPARE(esquecido.count(), 2);
        QCOMPARE(Brand::versao, 3);
        QVERIFY(a.ler(QStringLiteral("brand.json")).contains(R"("logo":null,"logo_ok":null)"));
    }

    // An accent too transparent falls back to the system's and is stored as none;
    // only a real change counts and renames.
    void acentoRecusadoEMudancasContadas() {
        Ambiente a;
        // Set to a colour unlike the brand's, so the fallback checked below cannot be mistaken for
        // the accent that was there before.
        Fx::doSistema = QColor(0xFF8844FFu);
        esperar(Brand::doServidor(
            QJsonValue(QJsonObject{{"name", QStringLiteral("X")}, {"accent", QStringLiteral("#33AA55")}})));
        QCOMPARE(Fx::accent, Fx::legivel(QColor(0xFF33AA55u)));
        QCOMPARE(Brand::versao, 1);
        esperar(Brand::doServidor(
            QJsonValue(QJsonObject{{"name", QStringLiteral("X")}, {"accent", QStringLiteral("1F33AA55")}})));
        // Alpha 0x1F is 31, just under the lowest accepted, 0x20. The earlier accent is cleared,
        // not kept, unlike a logo that fails its checks.
        QCOMPARE(Brand::acento, std::nullopt);
        QCOMPARE(Fx::accent, Fx::legivel(QColor(0xFF8844FFu)));
        QCOMPARE(Brand::versao, 2);
        QVERIFY(a.ler(QStringLiteral("brand.json")).contains(R"("accent":null)"));
        // The same again: nothing visible changed.
        esperar(Brand::doServidor(
            QJsonValue(QJsonObject{{"name", QStringLiteral(" X ")}, {"accent", QStringLiteral("1F33AA55")}})));
        // " X " trims to the same name and the accent is refused again, so the comparison is
        // between cleaned values, not the text received.
        QCOMPARE(Brand::versao, 2);
    }

    // Files that are not what the app wrote are ignored at start.
    void carregarTolerante_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("comLogo");
        const QByteArray bom =
            R"({"name":"Aurora","accent":"#FF7A1A","logo":"https://x/l.png","logo_ok":"https://x/l.png","support":null})";
        QTest::newRow("bom") << bom << corpoDe(kPng, 100) << QStringLiteral("Aurora") << true;
        // The JSON names a logo and its address, but the image file is empty: the name is kept
        // while the logo and its address are dropped.
        QTest::newRow("logo vazio") << bom << QByteArray() << QStringLiteral("Aurora") << false;
        // The image is good here, yet it is not used without a readable brand.json beside it.
        QTest::newRow("não é JSON") << QByteArray("{\"name\":") << corpoDe(kPng, 100) << QStringLiteral("Velora")
                                    << false;
        QTest::newRow("lista") << QByteArray("[1]") << corpoDe(kPng, 100) << QStringLiteral("Velora") << false;
    }
    void carregarTolerante() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, logo);
        QFETCH(QString, nome);
        QFETCH(bool, comLogo);
        Ambiente a;
        // Both files must be in place before carregar, which is what reads them.
        a.escrever(QStringLiteral("brand.json"), json);
        a.escrever(QStringLiteral("brand_logo.img"), logo);
        Brand::carregar();
        QCOMPARE(Brand::nomeOuProduto(), nome);
        QCOMPARE(Brand::logoFicheiro.has_value(), comLogo);
        // The address goes with the file: logoOk is set only in the row where the stored image was
        // accepted too.
        QCOMPARE(Brand::logoOk.has_value(), comLogo);
    }
};

// Runs on a QCoreApplication, without a window system; that still provides the event loop that the
// posted replies and the QTRY waits depend on.
QTEST_GUILESS_MAIN(MarcaTest)
#include "marca_test.moc"
