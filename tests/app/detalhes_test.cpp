// Film and series details, seasons and episodes: alternative keys in order,
// text forms, titles and durations, season order, real panels' answers and
// malformed ones.
#include "ambiente.h"
#include "base/json_leniente.h"
#include "paineis.h"

#include <QJsonDocument>
#include <functional>

using namespace velora;
using namespace velora::teste;

// QTest can carry a type in a data table only if the meta-object system knows it. The
// std::function type is the "esperado" column of filme_data() and serie_data(), and the Ajuste
// alias below is the same type, so this one declaration covers it.
Q_DECLARE_METATYPE(velora::VodInfo)
Q_DECLARE_METATYPE(std::function<void(velora::VodInfo&)>)

namespace {

// JSON written with single quotes, so the tables stay readable.
QByteArray j(const char* texto) { return QByteArray(texto).replace('\'', '"'); }

// Text that does not parse becomes Undefined, which stays distinct from a JSON null.
// paineisReais() relies on that difference to tell an unreadable panel file from a readable one.
QJsonValue valor(const QByteArray& json) { return json::ler(json).value_or(QJsonValue(QJsonValue::Undefined)); }

using Ajuste = std::function<void(VodInfo&)>;

// QJsonDocument::object() gives an empty object for malformed text and for a body that is a list,
// so a bad body looks like "no seasons" here. The failure that a bad body must cause is checked
// through the gateway in temporadasPeloGateway().
QList<XtTemporada> temporadasDe(const QByteArray& corpo) {
    return Gateway::lerTemporadas(QJsonDocument::fromJson(corpo).object());
}

// Keeps the order of the list, so one comparison checks the sorting, the merging and the dropping
// of seasons together.
QList<qint64> numeros(const QList<XtTemporada>& ts) {
    QList<qint64> r;
    for (const auto& t : ts) r << t.number;
    return r;
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Renaming one of a pair without the other breaks the link.
class DetalhesTest : public QObject {
    Q_OBJECT
private slots:
    // ---- film details ---------------------------------------------------------------

    void filme_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("vazio");  // the whole answer is unusable: VodInfo::empty()
        // Holds a function that changes a default VodInfo, so a row names just the fields it
        // expects to be filled. filme() then compares the whole object, and a field filled by
        // mistake fails the row too.
        QTest::addColumn<Ajuste>("esperado");
        const auto linha = [](const char* nome, const char* corpo, Ajuste a) {
            QTest::newRow(nome) << j(corpo) << false << a;
        };
        linha("description sem plot", "{'info':{'description':' D '}}", [](VodInfo& v) { v.plot = "D"; });
        linha("plot antes de description", "{'info':{'plot':' P ','description':'D'}}",
              [](VodInfo& v) { v.plot = "P"; });
        // A null counts as a missing key and lets the next alternative in. An empty text, in the
        // row after this one, counts as present: the plot stays empty and "D" is not used.
        linha("plot nulo passa a description", "{'info':{'plot':null,'description':'D'}}",
              [](VodInfo& v) { v.plot = "D"; });
        linha("plot vazio fica", "{'info':{'plot':'','description':'D'}}", [](VodInfo&) {});
        linha("data de estreia", "{'info':{'releasedate':'2019-05-02'}}", [](VodInfo& v) {
            v.year = "2019";
            v.releaseDate = "2019-05-02";
        });
        // The year alone fills year and leaves releaseDate empty, while a release date fills both.
        linha("so o ano", "{'info':{'year':2019}}", [](VodInfo& v) { v.year = "2019"; });
        linha("release_date antes de year", "{'info':{'releasedate':null,'release_date':'2020-01-01','year':'1999'}}",
              [](VodInfo& v) {
                  v.year = "2020";
                  v.releaseDate = "2020-01-01";
              });
        // The year is what stands before the first hyphen, not the first four characters:
        // "2019-05-02" gives "2019", but the number 20190502 has no hyphen and stays whole in both
        // fields.
        linha("estreia numerica", "{'info':{'releasedate':20190502}}", [](VodInfo& v) {
            v.year = "20190502";
            v.releaseDate = "20190502";
        });
        // A rating that is a number becomes its plain decimal text. Unlike most of the texts in
        // this table, a rating keeps its surrounding blanks, as the next row shows.
        linha("rating sem aparar e real", "{'info':{'rating':6.199}}", [](VodInfo& v) { v.rating = "6.199"; });
        linha("rating com brancos", "{'info':{'rating':' 7 '}}", [](VodInfo& v) { v.rating = " 7 "; });
        // The cover is another value left untrimmed: ' c ' comes through with both blanks.
        linha("cover_big antes de movie_image", "{'info':{'cover_big':' c ','movie_image':'m'}}",
              [](VodInfo& v) { v.cover = " c "; });
        linha("movie_image sem cover_big", "{'info':{'movie_image':'m'}}", [](VodInfo& v) { v.cover = "m"; });
        linha("cast antes de actors", "{'info':{'cast':'C','actors':'A'}}", [](VodInfo& v) { v.cast = "C"; });
        linha("actors sem cast", "{'info':{'actors':' A '}}", [](VodInfo& v) { v.cast = "A"; });
        linha("backdrop lista", "{'info':{'backdrop_path':[' b1 ','b2']}}", [](VodInfo& v) { v.backdrop = "b1"; });
        linha("backdrop lista vazia", "{'info':{'backdrop_path':[]}}", [](VodInfo&) {});
        linha("backdrop texto", "{'info':{'backdrop_path':' b '}}", [](VodInfo& v) { v.backdrop = "b"; });
        // A number is not accepted as a backdrop, although tmdb_id in the next row turns the
        // number 924482 into text.
        linha("backdrop numero", "{'info':{'backdrop_path':5}}", [](VodInfo&) {});
        linha("textos aparados",
              "{'info':{'genre':' G ','director':' Dir ','country':' PT ','o_name':' O ',"
              "'youtube_trailer':' yt ','tmdb_id':924482}}",
              [](VodInfo& v) {
                  v.genre = "G";
                  v.director = "Dir";
                  v.country = "PT";
                  v.originalName = "O";
                  v.trailer = "yt";
                  v.tmdbId = "924482";
              });
        // Languages keep the order in which they first appear. The second 'pt' is a duplicate and
        // the blank one is dropped, so four entries give two.
        linha("legendas",
              "{'info':{'subtitles':[{'language':'pt'},{'language':'en'},{'language':'pt'},{'language':' '}]}}",
              [](VodInfo& v) {
                  v.subtitles = {"pt", "en"};
              });
        linha("bitrate texto", "{'info':{'bitrate':'3841'}}", [](VodInfo& v) { v.bitrate = 3841; });
        linha("bitrate nao numerico", "{'info':{'bitrate':'alta'}}", [](VodInfo&) {});
        // A fraction is neither rounded nor cut: 3841.5 leaves the bitrate at its default, just as
        // the text 'alta' does.
        linha("bitrate com fracao", "{'info':{'bitrate':3841.5}}", [](VodInfo&) {});
        linha("contentor de movie_data",
              "{'info':{'container_extension':'avi'},'movie_data':{'container_extension':' mkv '}}",
              [](VodInfo& v) { v.container = "mkv"; });
        // A null "info" is treated like an absent one and the rest of the answer is still read. A
        // list or a text in its place makes the whole answer unusable, as the falha rows check.
        linha("info nula com movie_data", "{'info':null,'movie_data':{'container_extension':'mp4'}}",
              [](VodInfo& v) { v.container = "mp4"; });
        linha("sem info", "{'movie_data':{}}", [](VodInfo&) {});
        // A body that is not an object still gives a VodInfo with nothing filled in, not an empty
        // optional. This differs from an object whose "info" has the wrong type.
        linha("corpo que e lista", "[{'info':{'plot':'P'}}]", [](VodInfo&) {});
        linha("corpo que e texto", "'P'", [](VodInfo&) {});
        // The expected change is an empty function here. filme() has to return before calling it,
        // since calling an empty std::function throws.
        const auto falha = [](const char* nome, const char* corpo) {
            QTest::newRow(nome) << j(corpo) << true << Ajuste();
        };
        falha("info lista (painel sem o filme)", "{'info':[]}");
        falha("info texto", "{'info':'x'}");
        // The same null that is harmless for "info" is fatal for "movie_data", even beside a good
        // plot. Leaving the key out altogether is accepted, as in the rows above that have only
        // "info".
        falha("movie_data nulo", "{'info':{'plot':'P'},'movie_data':null}");
        falha("movie_data lista", "{'info':{'plot':'P'},'movie_data':[]}");
    }
    void filme() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, vazio);
        QFETCH(Ajuste, esperado);
        const auto v = VodInfo::deFilme(valor(corpo));
        // A failed QCOMPARE leaves the test function, so the dereference further down is reached
        // only when there is a value.
        QCOMPARE(v.has_value(), !vazio);
        if (vazio) return;
        VodInfo e;
        esperado(e);
        QCOMPARE(*v, e);
    }

    void serie_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<Ajuste>("esperado");
        // Every key that a film would use is present, so the comparison of the whole object shows
        // what a series ignores. The cover comes from 'cover' and not 'cover_big', and releaseDate
        // supplies the year 2015 without being stored itself.
        QTest::newRow("so os sete primeiros campos")
            << j("{'info':{'plot':' P ','description':'D','genre':'G','releaseDate':'2015-03-01','rating':'8.0',"
                 "'cover':'c','cover_big':'cb','director':'Dir','cast':'C','actors':'A','backdrop_path':['b'],"
                 "'country':'PT','subtitles':['pt'],'bitrate':9,'youtube_trailer':'yt'},"
                 "'movie_data':{'container_extension':'mkv'}}")
            << Ajuste([](VodInfo& v) {
                   v.plot = "P";
                   v.genre = "G";
                   v.year = "2015";
                   v.rating = "8.0";
                   v.cover = "c";
                   v.director = "Dir";
                   v.cast = "C";
               });
        QTest::newRow("releasedate sem releaseDate")
            << j("{'info':{'releasedate':'2011-1-1'}}") << Ajuste([](VodInfo& v) { v.year = "2011"; });
        // The fallback that films have from plot to description does not apply to a series.
        QTest::newRow("description nao serve de plot") << j("{'info':{'description':'D'}}") << Ajuste([](VodInfo&) {});
    }
    void serie() {
        QFETCH(QByteArray, corpo);
        QFETCH(Ajuste, esperado);
        VodInfo e;
        esperado(e);
        // Compares optional with optional, so an answer wrongly judged unusable is reported as a
        // mismatch instead of being dereferenced.
        QCOMPARE(VodInfo::deSerie(valor(corpo)), std::optional<VodInfo>(e));
    }

    void detalhesPeloGateway() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // This one scripted answer serves the three detail requests that follow, until another
        // script replaces it. Each request is awaited before the log is read, so last() is the
        // request just made.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = 404, .corpo = j("{'info':{'plot':'P'}}")});
        QCOMPARE(esperar(Gateway::vodInfo(QStringLiteral("12"))).plot, QStringLiteral("P"));  // status not looked at
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query, QStringLiteral("action=get_vod_info&vod_id=12"));
        QCOMPARE(esperar(Gateway::seriesInfo(QStringLiteral("7"))).plot, QStringLiteral("P"));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query,
                 QStringLiteral("action=get_series_info&series_id=7"));
        // An id from outside never reshapes the request: it is sent encoded.
        esperar(Gateway::vodInfo(QStringLiteral("1&action=x#y")));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query,
                 QStringLiteral("action=get_vod_info&vod_id=1%26action%3Dx%23y"));

        // Three ways to be unusable: not JSON at all, a byte that is not valid UTF-8 inside a
        // text, and well-formed JSON whose "info" is a list. Films and series must both turn them
        // into the same empty details, with no error reaching the caller.
        for (const QByteArray& corpo :
             {QByteArray("<html>"), QByteArray("{\"info\":{\"plot\":\"\xff\"}}"), j("{'info':[]}")}) {
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
            QCOMPARE(esperar(Gateway::vodInfo(QStringLiteral("1"))), VodInfo::empty());
            QCOMPARE(esperar(Gateway::seriesInfo(QStringLiteral("1"))), VodInfo::empty());
        }
        // The scale has to be lowered before the request is made: the simulator will not answer
        // it, so the await ends only when the shortened deadline runs out.
        TesteGateway::definirEscalaPrazos(0.005);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.nuncaResponder = true});
        QCOMPARE(esperar(Gateway::vodInfo(QStringLiteral("1"))), VodInfo::empty());
    }

    // The simulator's details agree with its listing.
    void detalhesDoSimulador() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const auto filmes = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        const VodInfo v = esperar(Gateway::vodInfo(filmes[3].id));
        QVERIFY(!v.plot.isEmpty() && !v.cover.isEmpty() && v.year.size() == 4);
        // The container read from the details must match the extension in the address built from
        // the listing: with "mkv" the address has to end in ".mkv".
        QVERIFY(filmes[3].url().endsWith(QLatin1Char('.') + v.container));
        const auto series = valorDe(esperar(Gateway::items(QStringLiteral("series"), QStringLiteral("*"))));
        QVERIFY(!esperar(Gateway::seriesInfo(series[0].id)).plot.isEmpty());
        const auto ts = valorDe(esperar(Gateway::temporadas(series[0].id)));
        // Without this check, an empty list of seasons would let the loops below pass without
        // testing anything.
        QVERIFY(!ts.isEmpty());
        for (const auto& t : ts)
            for (const auto& e : t.episodes) QVERIFY(!e.url.isEmpty() && !e.title.isEmpty());
    }

    void paineisReais() {
        EXIGIR_PAINEIS();
        // Every answer is read; only the panel's "not found" ({"info":[]}) is unusable.
        for (const QString& f : paineis(QStringLiteral("get_vod_info")) + paineis(QStringLiteral("get_series_info"))) {
            const QJsonValue corpo = valor(lerPainel(f));
            QVERIFY2(!corpo.isUndefined(), qPrintable(f));
            const bool naoEncontrado = f.contains(QLatin1String("jxl-issue2"));
            // Comparing two booleans with != demands both directions: the "not found" answer must
            // be unusable and every other file must be usable.
            QVERIFY2(VodInfo::deFilme(corpo).has_value() != naoEncontrado, qPrintable(f));
            QVERIFY2(VodInfo::deSerie(corpo).has_value() != naoEncontrado, qPrintable(f));
        }
        // The seasons of each series answer, through the simulator (which adds
        // "vl_url" to every episode); a body that is a list fails the request.
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        for (const QString& f : paineis(QStringLiteral("get_series_info"))) {
            // The catalogue's answer is replaced on each turn, so the id "1" asked for below
            // stands for whichever panel file is current.
            a.sim->catalogo().definirResposta(QStringLiteral("get_series_info"), lerPainel(f));
            if (f.contains(QLatin1String("jellyfin-xtream-pr282"))) {
                const auto lista = esperar(Gateway::temporadas(QStringLiteral("1")));
                // The same body gives two outcomes: asking for seasons fails with a format error,
                // while asking for details quietly gives empty ones.
                QVERIFY(!lista.ok());
                QCOMPARE(lista.tipo(), Falha::Tipo::Formato);
                QCOMPARE(esperar(Gateway::seriesInfo(QStringLiteral("1"))), VodInfo::empty());
                continue;
            }
            const auto ts = valorDe(esperar(Gateway::temporadas(QStringLiteral("1"))));
            // Each series file is expected to hold exactly one season, numbered 1, except those
            // with "notfound" in their name. A new panel file with more seasons needs its own case
            // here.
            QCOMPARE(ts.size(), f.contains(QLatin1String("notfound")) ? 0 : 1);
            for (const auto& t : ts) {
                QCOMPARE(t.number, 1);
                for (const auto& e : t.episodes) QVERIFY2(!e.url.isEmpty() && !e.title.isEmpty(), qPrintable(f));
            }
        }
        const auto czz = VodInfo::deFilme(valor(lerPainel(QStringLiteral("get_vod_info.czz-xctv.json"))));
        QVERIFY(czz);
        QCOMPARE(czz->year, QStringLiteral("1951"));
        QCOMPARE(czz->cover, QStringLiteral("http://pad.mymovies.it/filmclub/2002/06/029/imm.jpg"));
        QCOMPARE(czz->bitrate, 2131);
        QCOMPARE(czz->container, QStringLiteral("mkv"));
        QCOMPARE(czz->backdrop, QString());
        QCOMPARE(czz->rating, QString());

        const auto siptv = VodInfo::deFilme(valor(lerPainel(QStringLiteral("get_vod_info.siptv.json"))));
        QVERIFY(siptv);
        QCOMPARE(siptv->rating, QStringLiteral("6.199"));
        QCOMPARE(siptv->tmdbId, QStringLiteral("924482"));
        QCOMPARE(siptv->year, QStringLiteral("2022"));
        QVERIFY(siptv->cover.contains(QStringLiteral("w600_and_h900_bestv2")));  // "cover_big" was dropped
        QCOMPARE(siptv->container, QString());                                   // no "movie_data"

        const auto xui = VodInfo::deFilme(valor(lerPainel(QStringLiteral("get_vod_info.pauli2406-anon.json"))));
        QVERIFY(xui);
        QCOMPARE(xui->plot, QStringLiteral("Plooot"));
        QCOMPARE(xui->cast, QStringLiteral("Cast"));
        QCOMPARE(xui->subtitles, QStringList{"de"});
        QCOMPARE(xui->bitrate, 3841);
        QCOMPARE(xui->container, QStringLiteral("mkv"));
        QCOMPARE(xui->backdrop, QStringLiteral("https://someurl.com"));

        QVERIFY(!VodInfo::deFilme(valor(lerPainel(QStringLiteral("get_vod_info.jxl-issue2.json")))));

        // Kept as an object because lerTemporadas() takes one; deSerie() accepts it too, through
        // the implicit conversion to QJsonValue.
        const auto daredevil = valor(lerPainel(QStringLiteral("get_series_info.czz-xctv.json"))).toObject();
        QCOMPARE(VodInfo::deSerie(daredevil)->year, QStringLiteral("2015"));
        const auto ts = Gateway::lerTemporadas(daredevil);
        QCOMPARE(ts.size(), 1);
        QCOMPARE(ts[0].episodes[0].title, QStringLiteral("Daredevil 1x01"));
        // 3041 / 60 is 50.7, rounded to 51.
        QCOMPARE(ts[0].episodes[0].duration, QStringLiteral("51 min"));  // 3041 s
        QCOMPARE(ts[0].episodes[0].id, QStringLiteral("58839"));

        const auto ekto =
            Gateway::lerTemporadas(valor(lerPainel(QStringLiteral("get_series_info.ektotv-anon.json"))).toObject());
        QCOMPARE(ekto.size(), 1);
        QCOMPARE(ekto[0].episodes.size(), 2);
        QCOMPARE(ekto[0].episodes[1].episodeNum, 2);  // a text in the JSON
        QCOMPARE(ekto[0].episodes[0].title, QStringLiteral("Monday, February 24, 2025"));

        QVERIFY(
            Gateway::lerTemporadas(valor(lerPainel(QStringLiteral("get_series_info.ektotv-notfound.json"))).toObject())
                .isEmpty());
        // This "not found" answer is still readable, unlike the one with a list in "info": it has
        // no seasons, and its details hold a rating of "0" and nothing else.
        QCOMPARE(VodInfo::deSerie(valor(lerPainel(QStringLiteral("get_series_info.ektotv-notfound.json")))),
                 std::optional<VodInfo>([] {
                     VodInfo v;
                     v.rating = "0";
                     return v;
                 }()));
    }

    // ---- seasons and episodes -------------------------------------------------------

    void ordemDasTemporadas_data() {
        QTest::addColumn<QByteArray>("episodios");
        QTest::addColumn<QList<qint64>>("ordem");
        // QJsonObject hands out its keys sorted as text, here "0", "1", "2", so putting season 0
        // last has to be done by the reader.
        QTest::newRow("especiais no fim") << j("{'0':[{}],'2':[{}],'1':[{}]}") << QList<qint64>{1, 2, 0};
        QTest::newRow("so especiais") << j("{'0':[{}]}") << QList<qint64>{0};
        QTest::newRow("chave nao numerica vai para especiais") << j("{'extras':[{}],'1':[{}]}") << QList<qint64>{1, 0};
        // '1', '01' and ' 1' all read as 1. The row checks that a single season results, not how
        // many episodes it holds.
        QTest::newRow("chaves com o mesmo numero juntam-se") << j("{'1':[{}],'01':[{}],' 1':[{}]}") << QList<qint64>{1};
        // As text the keys would come as "10", "2", "9".
        QTest::newRow("numericas por ordem e nao por texto")
            << j("{'10':[{}],'9':[{}],'2':[{}]}") << QList<qint64>{2, 9, 10};
        QTest::newRow("temporada sem episodios nao existe") << j("{'1':[],'2':[{}]}") << QList<qint64>{2};
        // Elements that are not objects are skipped, which leaves season 1 without episodes, and
        // so it disappears like the empty list in the row above.
        QTest::newRow("elementos que nao sao objetos") << j("{'1':[1,'x',null],'2':[{}]}") << QList<qint64>{2};
        QTest::newRow("valor que nao e lista") << j("{'1':{'a':{}},'2':[{}]}") << QList<qint64>{2};
    }
    void ordemDasTemporadas() {
        QFETCH(QByteArray, episodios);
        QFETCH(QList<qint64>, ordem);
        QCOMPARE(numeros(temporadasDe("{\"episodes\":" + episodios + "}")), ordem);
    }

    void semTemporadas() {
        for (const char* corpo : {"{}", "{'episodes':null}", "{'episodes':[[{'title':'a'}]]}", "{'episodes':'x'}"})
            QVERIFY2(temporadasDe(j(corpo)).isEmpty(), corpo);
    }

    void episodios() {
        // The episodes are listed as 3, 1, 'x', 2 and must come back sorted by number, with 'x'
        // read as 0. So e[0] below is the third one written here.
        const auto ts =
            temporadasDe(j("{'episodes':{'1':["
                           "{'id':'e3','episode_num':'3','title':'Serie S01E03 - Terceiro','vl_url':'u3',"
                           " 'info':{'plot':' P ','movie_image':' i ','cover_big':'c','duration_secs':'2730'}},"
                           "{'id':7,'episode_num':1,'title':null,'info':{'cover_big':'c','duration':'01:05:30'}},"
                           "{'episode_num':'x','title':'Episode 7','info':'nao e objeto'},"
                           "{'episode_num':2,'title':'Segundo','info':{'movie_image':null,'cover_big':'c2'}}"
                           "]}}"));
        QCOMPARE(ts.size(), 1);
        const auto& e = ts[0].episodes;
        QCOMPARE(e.size(), 4);
        QCOMPARE(e[0].episodeNum, 0);  // "x"
        // "Episode 7" is a generic title, so it is rebuilt from the episode's own number, 0, and
        // not from the 7 in the text.
        QCOMPARE(e[0].title, QStringLiteral("Episódio 0"));
        QCOMPARE(e[0].id, QString());
        QCOMPARE(e[0].duration, QString());
        QCOMPARE(e[1].id, QStringLiteral("7"));
        QCOMPARE(e[1].title, QStringLiteral("Episódio 1"));
        QCOMPARE(e[1].image, QStringLiteral("c"));
        // 1 x 60 + 5 minutes; the 30 seconds are dropped.
        QCOMPARE(e[1].duration, QStringLiteral("65 min"));
        QCOMPARE(e[2].title, QStringLiteral("Segundo"));
        QCOMPARE(e[2].image, QStringLiteral("c2"));
        // Filled by position, so the values follow the field order of XtEpisode. The title loses
        // the series name and code, movie_image wins over cover_big, and 2730 s is 45.5 minutes,
        // rounded up to 46.
        const XtEpisode terceiro{"Terceiro", 3, "u3", "e3", "P", "i", "46 min"};
        QCOMPARE(e[3], terceiro);
    }

    void nomesDasTemporadas() {
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between the macro's arguments.
        QCOMPARE((XtTemporada{0, {}}).nome(), QStringLiteral("Especiais"));
        QCOMPARE((XtTemporada{0, {}}).ficha(), QStringLiteral("Esp."));
        QCOMPARE((XtTemporada{3, {}}).nome(), QStringLiteral("Temporada 3"));
        QCOMPARE((XtTemporada{3, {}}).ficha(), QStringLiteral("T3"));
    }

    void temporadasPeloGateway() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       sim::Resposta{.status = 404, .corpo = j("{'episodes':{'2':[{}],'1':[{}]}}")});
        // The 404 status does not stop the body from being read, and seasons sent as 2, 1 come
        // back as 1, 2. The space in the id travels as "+".
        QCOMPARE(numeros(valorDe(esperar(Gateway::temporadas(QStringLiteral("a b"))))), (QList<qint64>{1, 2}));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query,
                 QStringLiteral("action=get_series_info&series_id=a+b"));
        // Seasons fail loudly: a body that is not an object, or no answer at all.
        for (const QByteArray& corpo : {QByteArray("[]"), QByteArray("<html>"), QByteArray("\"x\"")}) {
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
            const auto r = esperar(Gateway::temporadas(QStringLiteral("1")));
            QVERIFY(!r.ok());
            QCOMPARE(r.tipo(), Falha::Tipo::Formato);
            QCOMPARE(r.erro(), QStringLiteral("resposta que não é um objeto JSON"));
        }
        TesteGateway::definirEscalaPrazos(0.004);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.nuncaResponder = true});
        const auto semResposta = esperar(Gateway::temporadas(QStringLiteral("1")));
        QVERIFY(!semResposta.ok());
        // An answer that does not come is reported as a deadline, distinct from the format error
        // of an unreadable body.
        QCOMPARE(semResposta.tipo(), Falha::Tipo::Prazo);
    }

    // ---- conversions ----------------------------------------------------------------

    void tituloEp_data() {
        QTest::addColumn<QByteArray>("titulo");
        QTest::addColumn<QString>("esperado");
        // Everything up to the code goes, together with the code and the separator after it. The
        // rows cover a hyphen, a colon and a dash, lower case, and a space inside the code.
        QTest::newRow("serie e codigo com hifen") << j("'Série X S01E05 - O Regresso'") << "O Regresso";
        QTest::newRow("codigo com espaco e dois pontos") << j("'S02 E10: Final'") << "Final";
        QTest::newRow("travessao") << j("'Show s1e2 – Piloto'") << "Piloto";
        QTest::newRow("Episode 7") << j("'Episode 7'") << "Episódio 4";
        QTest::newRow("episode sem numero") << j("' episode '") << "Episódio 4";
        QTest::newRow("vazio") << j("''") << "Episódio 4";
        QTest::newRow("nulo") << j("null") << "Episódio 4";
        QTest::newRow("so o codigo") << j("'S01E04'") << "Episódio 4";
        QTest::newRow("sem codigo") << j("' O Princípio '") << "O Princípio";
        // The code has to begin a word: in "XS01E05" an X stands right before it, so the title is
        // left whole.
        QTest::newRow("codigo dentro de palavra nao conta") << j("'XS01E05 y'") << "XS01E05 y";
        QTest::newRow("numero") << j("42") << "42";
        // The test for a generic title comes after the code is removed: what is left is "Episode
        // 7", which is then replaced using the number passed in.
        QTest::newRow("Episode 7 depois do codigo") << j("'Show S01E07 - Episode 7'") << "Episódio 4";
    }
    void tituloEp() {
        QFETCH(QByteArray, titulo);
        QFETCH(QString, esperado);
        // The number is fixed at 4, different from the 7 in the generic titles, so a result of
        // "Episódio 4" proves it came from the argument.
        QCOMPARE(Gateway::tituloEp(valor(titulo), 4), esperado);
    }

    void duracao_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("esperado");
        // Seconds are rounded to the nearest minute: 2730 / 60 is 45.5 and gives 46, while 2729
        // falls just short of the half and gives 45.
        QTest::newRow("2730 s arredonda para cima") << j("{'duration_secs':2730}") << "46 min";
        QTest::newRow("2729 s") << j("{'duration_secs':'2729'}") << "45 min";
        QTest::newRow("segundos antes da duracao") << j("{'duration_secs':60,'duration':'02:00:00'}") << "1 min";
        // Zero seconds count as unknown, so the duration text is used instead.
        QTest::newRow("segundos zero usa a duracao") << j("{'duration_secs':0,'duration':'01:05:30'}") << "65 min";
        // Unlike duration_secs, the text form cuts the seconds off: 00:45:59 is 45 minutes, not
        // 46.
        QTest::newRow("segundos nao numericos") << j("{'duration_secs':'x','duration':' 00:45:59 '}") << "45 min";
        // The text must have three parts. "45:00" could mean minutes or hours, and gives nothing.
        QTest::newRow("duas partes") << j("{'duration':'45:00'}") << "";
        // Less than a minute gives an empty text rather than "0 min".
        QTest::newRow("zero") << j("{'duration':'00:00:59'}") << "";
        // A part that is not a number counts as 0, so the 30 minutes still stand.
        QTest::newRow("partes nao numericas") << j("{'duration':'aa:30:00'}") << "30 min";
        // The hours fit in 64 bits, but multiplied by 60 they no longer do. The result must be
        // empty, not a wrapped number.
        QTest::newRow("horas absurdas") << j("{'duration':'999999999999999999:00:00'}") << "";
        QTest::newRow("nada") << j("{}") << "";
        QTest::newRow("30 s arredonda para 1") << j("{'duration_secs':30}") << "1 min";
    }
    void duracao() {
        QFETCH(QByteArray, info);
        QFETCH(QString, esperado);
        QCOMPARE(Gateway::duracao(valor(info).toObject()), esperado);
    }

    void firstOfESubLangs() {
        QCOMPARE(Gateway::firstOf(valor(j("[' a ','b']"))), QStringLiteral("a"));
        QCOMPARE(Gateway::firstOf(valor(j("[3]"))), QStringLiteral("3"));
        QCOMPARE(Gateway::firstOf(valor(j("[]"))), QString());
        QCOMPARE(Gateway::firstOf(valor(j("' t '"))), QStringLiteral("t"));
        QCOMPARE(Gateway::firstOf(valor(j("{'a':1}"))), QString());
        QCOMPARE(Gateway::firstOf(QJsonValue()), QString());
        // An element may be an object with "language" or a plain value. ' en ' is trimmed, which
        // makes the later 'en' a duplicate, 7 becomes text, and the null, missing and blank ones
        // are dropped.
        QCOMPARE(Gateway::subLangs(valor(j("[' en ',{'language':null},{'x':1},7,'en','']"))), (QStringList{"en", "7"}));
        // A bare text is not taken as a list of one here, whereas firstOf() accepts it.
        QCOMPARE(Gateway::subLangs(valor(j("'pt'"))), QStringList());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// here, after the class, for the program to link.
QTEST_MAIN(DetalhesTest)
#include "detalhes_test.moc"
