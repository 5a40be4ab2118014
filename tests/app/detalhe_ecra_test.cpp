// The detail page and its seasons panel: the page's texts (dates, languages,
// ratings, label lines, extras), the allow-list of its links, both loadings
// (details and seasons in either order, failures), playing a film or an
// episode, and the panel's season choice and headings.
#include "ambiente.h"
#include "base/definicoes.h"
#include "base/navegacao.h"
#include "browse/detail_screen_state.h"
#include "browse/temporadas_state.h"

#include <condition_variable>
#include <mutex>

using namespace velora;
using namespace velora::teste;

namespace {

// Icon and address default to empty, which gives an item with no image of its own and nothing to
// play. The tests use this to see what the page does without them.
XtItem itemDe(const QString& kind, const QString& id, const QString& nome, const QString& icone = {},
              const QString& url = {}) {
    XtItem i;
    i.kind = kind;
    i.id = id;
    i.name = nome;
    i.setIcon(icone);
    i.setUrl(url);
    return i;
}

// The item is set before iniciar, which needs it to know what to ask for, and the spy is made
// before the load can end. iniciado also comes when the requests fail, so this helper serves the
// failure tests too.
void abrirPagina(DetailScreenState& d, const XtItem& item) {
    d.setItem(item.paraQml());
    QSignalSpy iniciado(&d, &DetailScreenState::iniciado);
    d.iniciar();
    QVERIFY(iniciado.wait(8000));
}

// Joins the lines as "rotulo=valor" with a bar between them, so a single comparison checks labels,
// values and order, and an unexpected extra line shows up as well.
QString rotulos(const QVariantList& linhas) {
    QStringList r;
    for (const QVariant& l : linhas)
        r << l.toMap().value("rotulo").toString() + "=" + l.toMap().value("valor").toString();
    return r.join(QLatin1Char('|'));
}

// Builds a season with the keys the panel reads. Episodes are numbered from 1, so
// temporada("Temporada 1", "T1", 3) holds E1, E2 and E3.
QVariantMap temporada(const QString& nome, const QString& ficha, int episodios) {
    QVariantList eps;
    for (int i = 1; i <= episodios; ++i) eps << QVariantMap{{"title", QStringLiteral("E%1").arg(i)}, {"episodeNum", i}};
    return {{"nome", nome}, {"ficha", ficha}, {"episodios", eps}};
}

// JSON written with single quotes, so it reads inside C++ strings.
QByteArray j(const char* texto) { return QByteArray(texto).replace('\'', '"'); }

}  // namespace

// The texts and the link check are tested through static functions with no simulator. The page
// tests set the token and the scripted answer before they open a page, since opening it sends the
// requests.
class DetalheEcraTest : public QObject {
    Q_OBJECT

private slots:
    void dataPt_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("completa") << "2019-05-07"
                                  << "7 de maio de 2019";
        // Month and day are read as numbers, so they need no leading zeros and lose them when they
        // have them.
        QTest::newRow("sem zeros") << "2019-5-7"
                                   << "7 de maio de 2019";
        // Split at the dashes, the pieces are "2019", " +12 " and " 31 ". Blanks and a plus sign
        // do not stop the last two from being read as 12 and 31.
        QTest::newRow("brancos e sinal") << "2019- +12 - 31 "
                                         << "31 de dezembro de 2019";
        // A date needs exactly three pieces. With one, or with four as further down, the text
        // comes back unchanged, so a bare year can still be shown.
        QTest::newRow("um só bocado") << "2019"
                                      << "2019";
        // Month 13 and month 0 have no name, so the text is returned as it came. An invalid day
        // gives the same result.
        QTest::newRow("mês fora") << "2019-13-01"
                                  << "2019-13-01";
        QTest::newRow("mês zero") << "2019-00-01"
                                  << "2019-00-01";
        QTest::newRow("dia zero") << "2019-05-00"
                                  << "2019-05-00";
        QTest::newRow("dia não número") << "2019-05-xx"
                                        << "2019-05-xx";
        QTest::newRow("quatro bocados") << "2019-05-07-1"
                                        << "2019-05-07-1";
        // The year is copied and not read as a number, so its leading blank stays: the expected
        // text has one blank from the phrase and one from the input.
        QTest::newRow("ano guardado tal e qual") << " 2019-01-02"
                                                 << "2 de janeiro de  2019";
        QTest::newRow("vazia") << ""
                               << "";
    }
    void dataPt() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(DetailScreenState::dataPt(texto), esperado);
    }

    void lingua_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        // Codes are matched without regard to case, and both two-letter and three-letter forms are
        // known.
        QTest::newRow("POR") << "POR"
                             << "Português";
        QTest::newRow("en") << "en"
                            << "Inglês";
        QTest::newRow("pob") << "pob"
                             << "Português (BR)";
        // A code without a name is shown in capitals, so the subtitle line still tells the user
        // something.
        QTest::newRow("desconhecido") << "xyz"
                                      << "XYZ";
        QTest::newRow("ara") << "ara"
                             << "Árabe";
    }
    void lingua() {
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        QCOMPARE(DetailScreenState::lingua(codigo), esperado);
    }

    void nota_data() {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("esperado");
        // A rating is shown with one decimal, even when it was sent as a whole number.
        QTest::newRow("inteiro") << "8"
                                 << "8.0";
        // 7.25 lies exactly halfway between 7.2 and 7.3 and must go up. Formatting that rounds
        // halves to the even digit would give 7.2.
        QTest::newRow("duas casas") << "7.25"
                                    << "7.3";
        QTest::newRow("uma casa") << "6.1"
                                  << "6.1";
        QTest::newRow("brancos") << " 7 "
                                 << "7.0";
        // Zero and negative numbers count as no rating, so the page shows nothing instead of
        // "0.0".
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("negativo") << "-3"
                                  << "";
        // The comma is not accepted as a decimal sign, and the text is not cut to the 8 before it.
        QTest::newRow("vírgula") << "8,5"
                                 << "";
        // Qt's number parser would read this as 10, so the form of the text has to be checked
        // apart from its value.
        QTest::newRow("expoente") << "1e1"
                                  << "";
        QTest::newRow("expoente negativo") << "75e-1"
                                           << "";
        // A dot with no digit has the characters of a number but no value, so it gives no rating.
        QTest::newRow("só ponto") << "."
                                  << "";
        QTest::newRow("letras") << "abc"
                                << "";
        QTest::newRow("vazio") << ""
                               << "";
        // Qt's number parser also accepts "inf" and "nan", which must not reach the page as a
        // rating.
        QTest::newRow("infinito") << "inf"
                                  << "";
        QTest::newRow("não número") << "nan"
                                    << "";
    }
    void nota() {
        QFETCH(QString, rating);
        QFETCH(QString, esperado);
        QCOMPARE(DetailScreenState::notaDe(rating), esperado);
    }

    // The whole address must match: https, one of the two prefixes on the
    // configured hosts, an id of letters, digits, "_" and "-".
    void permitido_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        // The hosts come from the settings the check itself uses, so these rows still hold if a
        // host is changed there.
        const QString yt = "https://" + Definicoes::atual().youtubeHost;
        const QString tmdb = "https://" + Definicoes::atual().tmdbHost;
        QTest::newRow("trailer") << yt + "/watch?v=dQw4w9WgXcQ" << true;
        QTest::newRow("tmdb") << tmdb + "/movie/603_-x" << true;
        QTest::newRow("id com branco") << yt + "/watch?v=abc def" << false;
        // The prefix alone is not enough: the id needs at least one character.
        QTest::newRow("id vazio") << yt + "/watch?v=" << false;
        // "&" is not allowed in an id, so nothing can be added after the video's id.
        QTest::newRow("mais parâmetros") << yt + "/watch?v=abc&list=x" << false;
        // Neither "." nor "/" may stand in an id, so an address that begins well cannot climb to
        // another path.
        QTest::newRow("sai para outro caminho") << tmdb + "/movie/1/../../x" << false;
        QTest::newRow("outro anfitrião por @") << yt + "/watch?v=a@evil.example" << false;
        // The dot in the host must be a real dot. In a pattern where it stood for any character,
        // this address would pass.
        QTest::newRow("anfitrião parecido") << "https://wwwXyoutube.com/watch?v=abc" << false;
        QTest::newRow("http") << "http://" + Definicoes::atual().youtubeHost + "/watch?v=abc" << false;
        // The comparison minds case even in the scheme, where a browser would not.
        QTest::newRow("maiúsculas no esquema")
            << "HTTPS://" + Definicoes::atual().youtubeHost + "/watch?v=abc" << false;
        // In many patterns "$" also matches just before a final line break, so the check has to
        // reach the true end of the text.
        QTest::newRow("quebra de linha") << yt + "/watch?v=abc\n" << false;
        // Each prefix belongs to its own host: "/movie/" is good on the film host and refused on
        // the video host.
        QTest::newRow("prefixo trocado") << yt + "/movie/abc" << false;
        // Letters mean the ASCII ones; accented letters are refused although Unicode counts them
        // as letters.
        QTest::newRow("não ascii") << tmdb + "/movie/ação" << false;
    }
    void permitido() {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QCOMPARE(DetailScreenState::permitido(url), ok);
        // abrir gives the same verdict as permitido, even on a page with no item, so a caller can
        // tell from its result whether the address was accepted.
        QCOMPARE(DetailScreenState().abrir(url), ok);
    }

    // A film's page: meta line, label lines in order, extras, images.
    void filme() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            // Other actions are not answered here, so the page gets these details only if it asks
            // with the film action.
            if (p.parametro("action") != "get_vod_info") return std::nullopt;
            return sim::Resposta::json(
                200,
                j("{'info':{'plot':'P','genre':'Drama','releasedate':'2019-05-07',"
                  "'rating':'8','cover_big':'https://img/c.jpg','director':'D','cast':'C1, <img src=x>','country':'PT',"
                  "'o_name':'O SEGREDO','youtube_trailer':'abc def','tmdb_id':'603','bitrate':'4500',"
                  "'subtitles':['POR','en','xyz'],'backdrop_path':['https://img/f.jpg']},"
                  "'movie_data':{'container_extension':'mkv'}}"));
        });
        DetailScreenState d;
        // The item brings its own icon, different from the cover in the details, so the poster
        // check below can tell which of the two was used.
        abrirPagina(d, itemDe("movie", "7", "O Segredo", "https://img/icon.jpg", "https://media/7.mp4"));
        // The meta line takes just the year from 2019-05-07, while the full date appears among the
        // lines as "Estreia".
        QCOMPARE(d.meta(), QStringLiteral("2019 · Drama"));
        QCOMPARE(d.nota(), QStringLiteral("8.0"));
        QCOMPARE(d.sinopse(), QStringLiteral("P"));
        // The original title equal but for case is not shown.
        QCOMPARE(rotulos(d.linhas()),
                 QStringLiteral("Elenco=C1, <img src=x>|Realização=D|País=PT|Estreia=7 de maio de 2019|"
                                "Legendas=Português, Inglês, XYZ"));
        QVERIFY(d.temExtras());
        // The bitrate gets its unit, and the container, which comes from movie_data and not from
        // info, is put in capitals.
        QCOMPARE(d.tecnicos(), (QStringList{"4500 kbps", "MKV"}));
        // The button stays, but a trailer id with a blank opens nothing.
        QVERIFY(!d.trailerUrl().isEmpty());
        // The id is "abc def"; the blank makes permitido refuse the whole address.
        QVERIFY(!d.abrir(d.trailerUrl()));
        QVERIFY(d.abrir(d.tmdbUrl()));
        // The cover from the details replaces the item's icon, and the background is the first
        // backdrop in the list.
        QCOMPARE(d.poster(), QStringLiteral("https://img/c.jpg"));
        QCOMPARE(d.fundo(), QStringLiteral("https://img/f.jpg"));
        QVERIFY(d.fundoReal());
        // Markup in a value stays text: only the label is styled.
        QCOMPARE(d.linhas().first().toMap().value("html").toString(),
                 QStringLiteral("<b>Elenco: </b>C1, &lt;img src=x&gt;"));
    }

    // Details that fail: the icon as poster and background, "Sinopse
    // indisponível.", no lines, no extras, and "Ver filme" still plays.
    void filmeSemDetalhes() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Neither the status nor the body is usable. The answer is scripted for the whole address,
        // so it does not depend on the action asked for.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = 500, .corpo = "<html>"});
        DetailScreenState d;
        abrirPagina(d, itemDe("movie", "7", "O Segredo", "https://img/icon.jpg", "https://media/7.mp4"));
        // A failed load still counts as having details, empty ones, so the page stops waiting.
        QVERIFY(d.temInfo());
        QCOMPARE(d.sinopse(), QStringLiteral("Sinopse indisponível."));
        QCOMPARE(d.meta(), QString());
        QVERIFY(d.linhas().isEmpty());
        QVERIFY(!d.temExtras());
        QCOMPARE(d.poster(), QStringLiteral("https://img/icon.jpg"));
        QCOMPARE(d.fundo(), QStringLiteral("https://img/icon.jpg"));
        // The icon fills in for the background, but fundoReal tells the page that it is not a real
        // backdrop.
        QVERIFY(!d.fundoReal());
        // Navegacao is shared by the whole program, so the spy is made just before the call and
        // sees no page pushed earlier.
        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        d.verFilme();
        QCOMPARE(pagina.count(), 1);
        QCOMPARE(pagina.first().at(0).toString(), QStringLiteral("player"));
        // All of this comes from the item, not from the failed details: its address, its id as the
        // resume key and its icon as the cover.
        QCOMPARE(pagina.first().at(1).toMap(), (QVariantMap{{"titulo", "O Segredo"},
                                                            {"url", "https://media/7.mp4"},
                                                            {"live", false},
                                                            {"embutido", false},
                                                            {"idRetoma", "7"},
                                                            {"capa", "https://img/icon.jpg"}}));
        // No address: nothing.
        d.play(QStringLiteral("X"), QString(), QStringLiteral("1"));
        QCOMPARE(pagina.count(), 1);
    }

    // Only a bitrate: one chip; nothing at all: no extras line.
    void extras_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("tem");
        QTest::addColumn<QStringList>("tecnicos");
        // The bitrate is a number here and was text in the film test; both must give the same
        // chip.
        QTest::newRow("só bitrate") << QByteArray(j("{'info':{'bitrate':4500}}")) << true << QStringList{"4500 kbps"};
        QTest::newRow("nada") << QByteArray(j("{'info':{'plot':'x'}}")) << false << QStringList{};
    }
    void extras() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, tem);
        QFETCH(QStringList, tecnicos);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta::json(200, corpo));
        DetailScreenState d;
        abrirPagina(d, itemDe("movie", "1", "F"));
        QCOMPARE(d.temExtras(), tem);
        QCOMPARE(d.tecnicos(), tecnicos);
        // Without a trailer id or a film id the addresses stay empty; no address is built from the
        // prefix alone.
        QVERIFY(d.trailerUrl().isEmpty());
        QVERIFY(d.tmdbUrl().isEmpty());
    }

    // A series asks for details and seasons at once; whichever answers
    // first, the page ends the same. Both requests have the same address,
    // so the row holds the first or the second to reach the simulator. An
    // episode plays with its own id, and the series' name before its title.
    void serieEmQualquerOrdem_data() {
        // retido is the arrival position, counted from 0, of the request that is kept waiting.
        QTest::addColumn<int>("retido");
        QTest::newRow("o primeiro a chegar por último") << 0;
        QTest::newRow("o segundo a chegar por último") << 1;
    }
    void serieEmQualquerOrdem() {
        QFETCH(int, retido);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // One body serves both requests, as the details and the seasons are read from the same
        // answer. The episodes are out of order, the numbers come as text and as numbers, and the
        // seasons include "0" and "extra".
        const QByteArray corpo =
            j("{'info':{'plot':'Sinopse','genre':'G','releaseDate':'2020-01-01','rating':'7.25',"
              "'cover':'https://img/c.jpg','youtube_trailer':'abc'},'episodes':{"
              "'1':[{'id':'e12','episode_num':'2','title':'A Série S01E02 - Regresso','vl_url':'https://m/e12.mkv',"
              "'info':{'duration_secs':2730,'plot':'P2','movie_image':'https://img/e12.jpg'}},"
              "{'id':'e11','episode_num':1,'title':'Piloto','vl_url':'https://m/e11.mkv','info':{}}],"
              "'0':[{'id':'e01','episode_num':1,'title':''}],"
              "'extra':[{'id':'e02','episode_num':2,'title':'Episode 2','info':{'duration':'01:05:30'}}]}}");
        auto comporta = std::make_shared<Comporta>();
        auto vistos = std::make_shared<std::atomic<int>>(0);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       [comporta, retido, vistos, corpo](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                           if (p.parametro("action") != "get_series_info") return std::nullopt;
                           // fetch_add returns the value before adding, so the first request sees
                           // 0 and the second 1. The one that matches retido waits at the gate
                           // while the other is answered at once.
                           if (vistos->fetch_add(1) == retido) comporta->esperar();
                           return sim::Resposta::json(200, corpo);
                       });
        DetailScreenState d;
        d.setItem(itemDe("series", "9", "A Série").paraQml());
        // The three spies are made before iniciar, so their counts cover the whole load.
        QSignalSpy info(&d, &DetailScreenState::infoChanged);
        QSignalSpy temporadas(&d, &DetailScreenState::temporadasChanged);
        QSignalSpy iniciado(&d, &DetailScreenState::iniciado);
        d.iniciar();
        // The sum must be exactly 1: the free request has been applied and the held one cannot
        // have been.
        QTRY_COMPARE(info.count() + temporadas.count(), 1);
        // One half is on the page, the other not yet.
        QCOMPARE(d.temInfo(), info.count() == 1);
        // Together with the line above, this ties each half of the page to its own signal,
        // whichever half came first.
        QCOMPARE(d.listaTemporadas().isEmpty(), temporadas.count() == 0);
        comporta->abrir();
        // iniciado needs both halves. No event is handled between opening the gate and this wait,
        // so the signal cannot slip by before it.
        QVERIFY(iniciado.wait(5000));
        QCOMPARE(d.sinopse(), QStringLiteral("Sinopse"));
        QCOMPARE(d.nota(), QStringLiteral("7.3"));
        // The series sends its date as "releaseDate" and the film as "releasedate"; the page reads
        // both spellings.
        QCOMPARE(d.meta(), QStringLiteral("2020 · G"));
        // A series fills no film-only rows and has no "Ver trailer" of its own.
        QVERIFY(d.linhas().isEmpty());
        QVERIFY(!d.temExtras());
        const QVariantList ts = d.temporadas();
        // Three keys give two seasons: "0" and "extra" are joined as the specials, which come
        // after season 1 although "0" is the lower number.
        QCOMPARE(ts.size(), 2);
        QCOMPARE(ts[0].toMap().value("nome").toString(), QStringLiteral("Temporada 1"));
        QCOMPARE(ts[1].toMap().value("ficha").toString(), QStringLiteral("Esp."));
        const QVariantList eps = ts[0].toMap().value("episodios").toList();
        // The answer lists episode 2 first, so finding episode 1 here shows that the list is
        // sorted by number. Its info is empty, so the line has no duration.
        QCOMPARE(eps[0].toMap().value("linha").toString(), QStringLiteral("Episódio 1"));
        // The series' name and the "S01E02 - " mark are cut from the title, leaving the episode's
        // own name.
        QCOMPARE(eps[1].toMap().value("title").toString(), QStringLiteral("Regresso"));
        // 2730 seconds are 45.5 minutes, rounded up to 46.
        QCOMPARE(eps[1].toMap().value("linha").toString(), QStringLiteral("Episódio 2  ·  46 min"));
        const QVariantList especiais = ts[1].toMap().value("episodios").toList();
        // An empty title is replaced by one made from the episode's number.
        QCOMPARE(especiais[0].toMap().value("title").toString(), QStringLiteral("Episódio 1"));
        // "01:05:30" gives 60 + 5 = 65 minutes. The seconds of a duration sent as text are
        // dropped, unlike the rounding of duration_secs above.
        QCOMPARE(especiais[1].toMap().value("linha").toString(), QStringLiteral("Episódio 2  ·  65 min"));

        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        d.verEpisodio(eps[1].toMap());
        QCOMPARE(pagina.count(), 1);
        // The cover is the series' own icon, empty here, even though the episode has an image in
        // its info.
        QCOMPARE(pagina.first().at(1).toMap(), (QVariantMap{{"titulo", "A Série · Regresso"},
                                                            {"url", "https://m/e12.mkv"},
                                                            {"live", false},
                                                            {"embutido", false},
                                                            {"idRetoma", "e12"},
                                                            {"capa", ""}}));
        // An episode without an address is listed but plays nothing.
        d.verEpisodio(especiais[0].toMap());
        QCOMPARE(pagina.count(), 1);
    }

    // Seasons that fail leave the list empty (the page keeps its indicator);
    // details that fail give the empty details. A page closed before its
    // answers drops them.
    void temporadasFalham() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto vistos = std::make_shared<std::atomic<int>>(0);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [vistos](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") != "get_series_info") return std::nullopt;
            vistos->fetch_add(1);
            // The status is good and the JSON is valid, but a list where an object is expected
            // counts as a failure for both requests.
            return sim::Resposta::json(200, "[1,2]");
        });
        DetailScreenState d;
        abrirPagina(d, itemDe("series", "30002", "A Série"));
        QVERIFY(d.temInfo());
        QCOMPARE(d.sinopse(), QStringLiteral("Sinopse indisponível."));
        QVERIFY(d.listaTemporadas().isEmpty());

        auto fechada = std::make_unique<DetailScreenState>();
        fechada->setItem(itemDe("series", "30003", "B").paraQml());
        fechada->iniciar();
        // The page is destroyed before the event loop runs again, so its requests are already made
        // but no answer can have been delivered to it.
        fechada.reset();
        // Two requests from the first page and two from the closed one: the test ends only after
        // all four have reached the simulator.
        QTRY_COMPARE(vistos->load(), 4);
    }

    void cabecalhos_data() {
        QTest::addColumn<QVariantList>("temporadas");
        QTest::addColumn<int>("escolhida");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<bool>("varias");
        QTest::addColumn<QString>("primeira");  // the header once only the first season is left
        // One episode takes the singular "episódio"; the next row checks the plural.
        QTest::newRow("um episódio") << QVariantList{temporada("Temporada 1", "T1", 1)} << 0
                                     << "Temporada 1 · 1 episódio" << false << "Temporada 1 · 1 episódio";
        QTest::newRow("três episódios") << QVariantList{temporada("Temporada 1", "T1", 3)} << 0
                                        << "Temporada 1 · 3 episódios" << false << "Temporada 1 · 3 episódios";
        QTest::newRow("especiais") << QVariantList{temporada("Temporada 1", "T1", 2), temporada("Especiais", "Esp.", 2)}
                                   << 1 << "Especiais · 2 episódios" << true << "Temporada 1 · 2 episódios";
        QTest::newRow("terceira") << QVariantList{temporada("Temporada 1", "T1", 2), temporada("Temporada 2", "T2", 4),
                                                  temporada("Temporada 3", "T3", 5)}
                                  << 2 << "Temporada 3 · 5 episódios" << true << "Temporada 1 · 2 episódios";
    }
    void cabecalhos() {
        QFETCH(QVariantList, temporadas);
        QFETCH(int, escolhida);
        QFETCH(QString, cabecalho);
        QFETCH(bool, varias);
        QFETCH(QString, primeira);
        TemporadasState t;
        t.setTemporadas(temporadas);
        // Setting the seasons alone chooses the first, so the panel has a header and episodes
        // before the user picks anything.
        QCOMPARE(t.escolhida(), 0);
        t.setEscolhida(escolhida);
        QCOMPARE(t.cabecalho(), cabecalho);
        QCOMPARE(t.variasTemporadas(), varias);
        const QVariantList fichas = t.fichas();
        for (int i = 0; i < fichas.size(); ++i) {
            // Exactly one chip is marked, the one at the chosen position, and its label is the
            // short form: "T1" and not "Temporada 1".
            QCOMPARE(fichas[i].toMap().value("selecionada").toBool(), i == escolhida);
            QCOMPARE(fichas[i].toMap().value("rotulo"), temporadas[i].toMap().value("ficha"));
        }
        QCOMPARE(t.episodios(), temporadas[escolhida].toMap().value("episodios").toList());
        // A new, shorter list without that season goes back to the first.
        t.setTemporadas({temporadas.first()});
        // For the rows that chose 1 or 2, the old position lies beyond the new one-season list.
        // Keeping it would leave the header and the episodes without a season to read.
        QCOMPARE(t.escolhida(), 0);
        QCOMPARE(t.cabecalho(), primeira);
    }
};

// Unlike the football test, this one runs with the application object that QTEST_MAIN picks for
// the Qt modules in use, graphical when the GUI module is among them.
QTEST_MAIN(DetalheEcraTest)
#include "detalhe_ecra_test.moc"
