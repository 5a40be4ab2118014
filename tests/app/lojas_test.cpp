// Local stores: favourites, the last channel and the volume, with their files
// in the support folder (missing or malformed files read as absent, every
// write whole) and the volume's delayed write, driven without waiting.
#include "ambiente.h"
#include "base/ficheiro_atomico.h"
#include "base/reinicio.h"
#include "base/atraso.h"
#include "stores/favorites.h"
#include "stores/som.h"
#include "stores/ultimo_canal.h"

#include <QDir>
#include <QFile>

using namespace velora;
using namespace velora::teste;

namespace {

QByteArray j(const char* texto) { return QByteArray(texto).replace('\'', '"'); }

XtItem item(const QString& kind, const QString& id, const QString& nome = {}, std::optional<QString> icone = {}) {
    XtItem it;
    it.kind = kind;
    it.id = id;
    it.name = nome;
    it.setIcon(icone);
    it.setUrl(QStringLiteral("https://h/%1/%2").arg(kind, id));
    it.added = 1700000000;
    it.tvArchive = true;
    return it;
}

QStringList ids(const QList<XtItem>& itens) {
    QStringList r;
    for (const auto& i : itens) r << i.id;
    return r;
}

// The support folder cannot be created: a file stands where it should be.
void bloquearPastaDeSuporte() {
    QDir().mkpath(QFileInfo(AppPaths::support()).absolutePath());
    QFile f(AppPaths::support());
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Delayed calls that tests fire by hand. What each one was asked for outlives
// it (the store drops an Atraso as soon as it is replaced).
struct AtrasosManuais {
    struct Pedido {
        std::chrono::milliseconds espera;
        std::function<void()> acao;
        bool cancelado = false;
    };
    struct Manual : Atraso {
        std::shared_ptr<Pedido> pedido;
        void cancelar() override { pedido->cancelado = true; }
    };
    QList<std::shared_ptr<Pedido>> criados;

    AtrasosManuais() {
        Atraso::fabrica = [this](std::chrono::milliseconds espera, std::function<void()> acao) {
            auto a = std::make_unique<Manual>();
            a->pedido = std::make_shared<Pedido>(Pedido{espera, std::move(acao)});
            criados << a->pedido;
            return a;
        };
    }
    ~AtrasosManuais() { Atraso::fabrica = nullptr; }
};

}  // namespace

class LojasTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Reinicio::tudo(); }

    // ---- favourites ----------------------------------------------------------------

    void favoritosLidosComoTexto() {
        Ambiente a;
        a.escrever("favs.json", j("[{'kind':'live','id':12345,'name':'RTP 1','icon':null,'url':'u','x':true},"
                                  "7,'texto',null,[],"
                                  "{'kind':'movie','id':'9','name':'Filme','icon':'i'}]"));
        esperar(Favorites::load());
        QCOMPARE(Favorites::items().size(), 2);
        QVERIFY(Favorites::isFav("live", "12345"));  // a numeric id matches its text
        QVERIFY(!Favorites::isFav("movie", "12345"));
        QVERIFY(!Favorites::isFav("live", "1234"));
        const auto canais = Favorites::byKind("live");
        QCOMPARE(canais.size(), 1);
        // Every stored value is read as text, null included: it becomes "null".
        QCOMPARE(canais[0].icon(), std::optional<QString>("null"));
        QCOMPARE(canais[0].name, QStringLiteral("RTP 1"));
        QCOMPARE(canais[0].added, 0);
        QVERIFY(!canais[0].tvArchive);
    }

    void ficheirosDeFavoritosQueNaoServem_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::newRow("objeto") << j("{'kind':'live','id':'1'}");
        QTest::newRow("json cortado") << j("[{'kind':'live','id':'1'}");
        QTest::newRow("utf-8 invalido") << QByteArray("[{\"kind\":\"live\",\"id\":\"\xff\"}]");
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("texto") << j("'favs'");
    }
    void ficheirosDeFavoritosQueNaoServem() {
        QFETCH(QByteArray, conteudo);
        Ambiente a;
        a.escrever("favs.json", conteudo);
        esperar(Favorites::load());
        QVERIFY(Favorites::items().isEmpty());
        QVERIFY(Favorites::carregado());
        // The store still works, and the next write replaces the bad file.
        esperar(Favorites::toggle(item("live", "1")));
        QCOMPARE(Favorites::byKind("live").size(), 1);
        QVERIFY(a.ler("favs.json").startsWith("[{\"kind\":\"live\""));
    }

    void carregaUmaVezSo() {
        Ambiente a;
        esperar(Favorites::load());  // no file: empty
        a.escrever("favs.json", j("[{'kind':'live','id':'1'}]"));
        esperar(Favorites::load());
        QVERIFY(Favorites::items().isEmpty());
    }

    void toggleEscreveTudoPorOrdem() {
        Ambiente a;
        esperar(Favorites::load());
        esperar(Favorites::toggle(item("live", "1", "RTP 1")));
        QCOMPARE(a.ler("favs.json"),
                 QByteArray(R"([{"kind":"live","id":"1","name":"RTP 1","icon":"","url":"https:\/\/h\/live\/1"}])")
                     .replace("\\/", "/"));
        esperar(Favorites::toggle(item("movie", "1", "Filme", "https://h/i.jpg")));
        esperar(Favorites::toggle(item("live", "2", "SIC")));
        QCOMPARE(ids(Favorites::byKind("live")), (QStringList{"1", "2"}));
        QVERIFY(Favorites::isFav("movie", "1"));  // the same id under another kind is its own favourite

        // Off and on again moves it to the end.
        esperar(Favorites::toggle(item("live", "1")));
        esperar(Favorites::toggle(item("live", "1")));
        QCOMPARE(ids(Favorites::byKind("live")), (QStringList{"2", "1"}));

        // Twice leaves everything as it was.
        const QByteArray antes = a.ler("favs.json");
        esperar(Favorites::toggle(item("series", "5")));
        esperar(Favorites::toggle(item("series", "5")));
        QCOMPARE(a.ler("favs.json"), antes);

        // What was written reads back the same in a new process.
        const auto lista = Favorites::items();
        Reinicio::tudo();
        esperar(Favorites::load());
        QCOMPARE(Favorites::items(), lista);
        const auto filmes = Favorites::byKind("movie");
        QCOMPARE(filmes[0].icon(), std::optional<QString>("https://h/i.jpg"));
        QCOMPARE(filmes[0].url(), QStringLiteral("https://h/movie/1"));
        QCOMPARE(Favorites::byKind("live")[0].icon(), std::nullopt);                           // saved without an icon
        QCOMPARE(QDir(AppPaths::support()).entryList(QDir::Files), QStringList{"favs.json"});  // no temporaries left
    }

    // Keys the store does not know are kept, after its own.
    void chavesDesconhecidasFicam() {
        Ambiente a;
        a.escrever("favs.json", j("[{'zeta':'z','url':'u','id':'1','kind':'live'}]"));
        esperar(Favorites::load());
        esperar(Favorites::toggle(item("live", "2")));
        QVERIFY(a.ler("favs.json").startsWith(j("[{'kind':'live','id':'1','url':'u','zeta':'z'},")));
    }

    void escritaQueFalhaFicaEmMemoria() {
        Ambiente a;
        bloquearPastaDeSuporte();
        esperar(Favorites::load());
        esperar(Favorites::toggle(item("live", "1")));
        QVERIFY(Favorites::isFav("live", "1"));
        UltimoCanal::guardar("7");
        QCOMPARE(UltimoCanal::id(), std::optional<QString>("7"));
        Som::guardar(40);
        Som::gravarJa();
        QCOMPARE(Som::volume(), 40.0);
    }

    // ---- last channel --------------------------------------------------------------

    void ultimoCanalLido_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("esperado");  // "-": none
        QTest::newRow("texto") << j("{'id':'42'}") << "42";
        QTest::newRow("numero ignorado") << j("{'id':42}") << "-";
        QTest::newRow("nulo") << j("{'id':null}") << "-";
        QTest::newRow("lista") << j("['42']") << "-";
        QTest::newRow("cortado") << j("{'id':'42'") << "-";
        QTest::newRow("vazio") << QByteArray() << "-";
    }
    void ultimoCanalLido() {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, esperado);
        Ambiente a;
        a.escrever("ultimo_canal.json", conteudo);
        UltimoCanal::carregar();
        QCOMPARE(UltimoCanal::id().value_or("-"), esperado);
    }

    void ultimoCanalSoEscreveQuandoMuda() {
        Ambiente a;
        UltimoCanal::carregar();  // no file
        QCOMPARE(UltimoCanal::id(), std::nullopt);
        UltimoCanal::guardar("43");
        ficheiro::esperarEscritas();
        QCOMPARE(a.ler("ultimo_canal.json"), QByteArray(R"({"id":"43"})"));
        QFile::remove(AppPaths::file("ultimo_canal.json"));
        UltimoCanal::guardar("43");
        ficheiro::esperarEscritas();
        QVERIFY(!QFile::exists(AppPaths::file("ultimo_canal.json")));  // same id: no write
        UltimoCanal::guardar("44");
        Reinicio::tudo();  // a new process
        UltimoCanal::carregar();
        QCOMPARE(UltimoCanal::id(), std::optional<QString>("44"));
    }

    // ---- volume --------------------------------------------------------------------

    void volumeLido_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<double>("esperado");
        QTest::newRow("inteiro") << j("{'vol':80}") << 80.0;
        QTest::newRow("real") << j("{'vol':55.5}") << 55.5;
        QTest::newRow("acima de 100") << j("{'vol':150}") << 100.0;
        QTest::newRow("negativo") << j("{'vol':-5}") << 0.0;
        QTest::newRow("texto ignorado") << j("{'vol':'80'}") << Som::kOmissao;
        QTest::newRow("nulo") << j("{'vol':null}") << Som::kOmissao;
        QTest::newRow("lista") << j("[80]") << Som::kOmissao;
        QTest::newRow("cortado") << j("{'vol':80") << Som::kOmissao;
        QTest::newRow("enorme") << j("{'vol':1e308}") << 100.0;
    }
    void volumeLido() {
        QFETCH(QByteArray, conteudo);
        QFETCH(double, esperado);
        Ambiente a;
        a.escrever("som.json", conteudo);
        Som::carregar();
        QCOMPARE(Som::volume(), esperado);
    }

    void volumeSemFicheiro() {
        Ambiente a;
        Som::carregar();
        QCOMPARE(Som::volume(), Som::kOmissao);
        // A player closing without a change writes nothing.
        Som::gravarJa();
        ficheiro::esperarEscritas();
        QVERIFY(!QFile::exists(AppPaths::file("som.json")));
    }

    void mudancasDeVolume_data() {
        QTest::addColumn<double>("inicial");
        QTest::addColumn<double>("novo");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<bool>("agenda");
        QTest::newRow("meio ponto conta") << 50.0 << 50.5 << 50.5 << true;
        QTest::newRow("0.3 nao conta") << 50.0 << 50.3 << 50.0 << false;
        QTest::newRow("0.3 para baixo nao conta") << 50.0 << 49.7 << 50.0 << false;
        QTest::newRow("silencio nao fica") << 50.0 << 0.0 << 50.0 << false;
        QTest::newRow("negativo nao fica") << 50.0 << -10.0 << 50.0 << false;
        QTest::newRow("acima de 100") << 50.0 << 180.0 << 100.0 << true;
        QTest::newRow("nan") << 50.0 << qQNaN() << 50.0 << false;
    }
    void mudancasDeVolume() {
        QFETCH(double, inicial);
        QFETCH(double, novo);
        QFETCH(double, esperado);
        QFETCH(bool, agenda);
        Ambiente a;
        AtrasosManuais atrasos;
        a.escrever("som.json", "{\"vol\":" + QByteArray::number(inicial) + "}");
        Som::carregar();
        Som::guardar(novo);
        QCOMPARE(Som::volume(), esperado);
        QCOMPARE(atrasos.criados.size(), agenda ? 1 : 0);
    }

    // Ten changes in a burst write once, 700 ms after the last one.
    void rajadaEscreveUmaVez() {
        Ambiente a;
        AtrasosManuais atrasos;
        for (int i = 1; i <= 10; ++i) Som::guardar(40 + i);
        QCOMPARE(atrasos.criados.size(), 10);
        for (int i = 0; i < 9; ++i) QVERIFY(atrasos.criados[i]->cancelado);
        const auto ultimo = atrasos.criados.last();
        QVERIFY(!ultimo->cancelado);
        QCOMPARE(ultimo->espera, std::chrono::milliseconds(700));
        QVERIFY(!QFile::exists(AppPaths::file("som.json")));
        ultimo->acao();  // the 700 ms have passed
        ficheiro::esperarEscritas();
        QCOMPARE(a.ler("som.json"), QByteArray(R"({"vol":50.0})"));
        QVERIFY(!Som::temPendente());
        Reinicio::tudo();  // a new process
        Som::carregar();
        QCOMPARE(Som::volume(), 50.0);
    }

    // A closing player writes at once; muting afterwards changes nothing stored.
    void gravarJaEscreveLogo() {
        Ambiente a;
        AtrasosManuais atrasos;
        Som::guardar(62.5);
        Som::gravarJa();
        QVERIFY(atrasos.criados[0]->cancelado);
        QVERIFY(!Som::temPendente());
        ficheiro::esperarEscritas();
        QCOMPARE(a.ler("som.json"), QByteArray(R"({"vol":62.5})"));
        // Nothing changed since: the next closing player (each channel switch
        // of the preview) does not write the file again.
        QFile::remove(AppPaths::file("som.json"));
        Som::guardar(0);
        QCOMPARE(atrasos.criados.size(), 1);
        Som::gravarJa();
        ficheiro::esperarEscritas();
        QVERIFY(!QFile::exists(AppPaths::file("som.json")));
        // Nor after a start that read the same volume.
        a.escrever("som.json", R"({"vol":62.5})");
        Reinicio::tudo();
        Som::carregar();
        QFile::remove(AppPaths::file("som.json"));
        Som::gravarJa();
        ficheiro::esperarEscritas();
        QVERIFY(!QFile::exists(AppPaths::file("som.json")));
    }

    // The background writer: the newest content of a path wins, writes of
    // different files all land, and waiting for them is a barrier.
    void escritorEmFundo() {
        Ambiente a;
        for (int i = 0; i < 50; ++i) {
            ficheiro::gravarEmFundo(AppPaths::file("a.json"), QByteArray::number(i));
            ficheiro::gravarEmFundo(AppPaths::file(QStringLiteral("b%1.json").arg(i % 3)), QByteArray::number(i));
        }
        ficheiro::esperarEscritas();
        QCOMPARE(a.ler("a.json"), QByteArray("49"));
        QCOMPARE(a.ler("b0.json"), QByteArray("48"));
        QCOMPARE(a.ler("b1.json"), QByteArray("49"));
        QCOMPARE(a.ler("b2.json"), QByteArray("47"));
    }

    // The real delayed call runs once, and not at all when cancelled.
    void atrasoReal() {
        int chamadas = 0;
        auto cancelado = Atraso::criar(std::chrono::milliseconds(1), [&] { ++chamadas; });
        cancelado->cancelar();
        auto feito = Atraso::criar(std::chrono::milliseconds(1), [&] { chamadas += 10; });
        QTRY_COMPARE(chamadas, 10);  // had the cancelled one run, it would have run first
    }
};

QTEST_MAIN(LojasTest)
#include "lojas_test.moc"
