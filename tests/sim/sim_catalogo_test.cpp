// The simulator's catalogue proxy, guides, replay, profile and resume positions,
// and real panels' answers served the way the gateway serves them.

#include "cliente_teste.h"

#include "sim/json_texto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <atomic>

using namespace velora;
using sim::Simulador;
using teste::ClienteTeste;

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr qint64 kAgora = 1700000000;

// A body that is not valid JSON gives a null document, whose object() and array() are empty. A
// broken answer therefore shows up as empty values in the comparisons that follow, not as a parse
// error.
QJsonDocument doc(const teste::Resultado& r) { return QJsonDocument::fromJson(r.corpo); }

// The folder sits beside the source tree, not in it, so it can be absent. Without
// VELORA_SOURCE_DIR the path is relative to the working directory. respostasDePainel() skips its
// rows when a file is not there.
QString pastaPaineis() {
    return QDir(qEnvironmentVariable("VELORA_SOURCE_DIR", QStringLiteral(".")))
        .filePath(QStringLiteral("../shared/fixtures/xtream-panels"));
}

// A file that cannot be opened reads as empty bytes, the same as an empty file, so callers that
// care check that it exists first.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ids arrive as text in some answers and as numbers in others; this brings both to one form, so
// 20001 and "20001" compare equal. toInteger() keeps large ids exact. A key that is absent comes
// out as "0", not as an empty string.
QString texto(const QJsonValue& v) { return v.isString() ? v.toString() : QString::number(v.toInteger()); }

}  // namespace

// Every test function and data row gets its own simulator, client, account and device from init(),
// so nothing set in one is seen by the next. Tests that need another catalogue replace the
// simulator and must then build the client, account and token again.
class TestSimCatalogo : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulador> sim;
    // Holds a reference to *sim. Declared after it, so it is destroyed first; any code that swaps
    // the simulator has to make a new client before the next request.
    std::unique_ptr<ClienteTeste> cliente;
    // The simulator reads the time through the lambda given to definirRelogio(), so a new value
    // here counts from its next reading. Being atomic, it may be read from whichever thread asks.
    std::atomic<qint64> agora{kAgora};
    // Session of the account "ana". It was handed out by the current simulator's service, so it
    // has to be asked for again whenever sim is replaced.
    QString token;

    // The query is appended as it stands, so callers percent-encode whatever needs it.
    teste::Resultado xt(const QByteArray& query) { return cliente->get("/api/v1/xt?" + query, cliente->sessao(token)); }
    // For actions that answer a list. A failed status is recorded but does not stop the caller,
    // which goes on with whatever array the body holds.
    QJsonArray lista(const QByteArray& query) {
        const auto r = xt(query);
        // QCOMPARE leaves the enclosing function with a plain return, which would not compile in
        // one that returns a QJsonArray; the lambda gives it a void function to leave.
        [&] { QCOMPARE(r.status, 200); }();
        return doc(r).array();
    }

private slots:
    // Qt Test calls this before each test function and again for each of its data rows.
    void init() {
        agora = kAgora;
        sim = std::make_unique<Simulador>();
        // Set before iniciar(), so no request can be answered with another time.
        sim->definirRelogio([this] { return agora.load(); });
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        cliente = std::make_unique<ClienteTeste>(*sim);
        sim->servico().adicionarConta("ana", "pw", "Ana");
        // The account must exist before a device is registered to it; the token returned is what
        // sessao() sends as the bearer.
        token = sim->servico().registarDispositivo("MAC-0A1B-2C3D-4E5F", "ana");
    }
    // Runs after failed tests too. The client goes first because it refers to the simulator.
    void cleanup() {
        cliente.reset();
        sim.reset();
    }

    // Each kind's categories and listings agree: every entry sits in the category
    // it names, the full listing is the union of the categories', and every entry
    // carries a playable address.
    void listagens_data() {
        QTest::addColumn<QByteArray>("categorias");
        QTest::addColumn<QByteArray>("itens");
        // Films and channels are identified by "stream_id", series by "series_id"; the test body
        // is otherwise the same for the three kinds.
        QTest::addColumn<QString>("chaveId");
        QTest::newRow("live") << QByteArray("get_live_categories") << QByteArray("get_live_streams") << "stream_id";
        QTest::newRow("movie") << QByteArray("get_vod_categories") << QByteArray("get_vod_streams") << "stream_id";
        QTest::newRow("series") << QByteArray("get_series_categories") << QByteArray("get_series") << "series_id";
    }
    // Collects the ids twice, once from the full listing and once category by category, and
    // compares the two sets.
    void listagens() {
        QFETCH(QByteArray, categorias);
        QFETCH(QByteArray, itens);
        QFETCH(QString, chaveId);
        const QJsonArray cats = lista("action=" + categorias);
        QVERIFY(cats.size() >= 8);
        QSet<QString> idsTodos, idsPorCategoria;
        const QJsonArray todos = lista("action=" + itens);
        for (const QJsonValue& v : todos) {
            const QJsonObject o = v.toObject();
            idsTodos.insert(texto(o.value(chaveId)));
            // Checked only as far as the port, which the test does not assume.
            QVERIFY2(o.value("vl_url").toString().startsWith("https://127.0.0.1:"),
                     qPrintable(texto(o.value(chaveId))));
        }
        // The set drops repeats, so equal sizes mean that no id occurs twice in the full listing.
        QCOMPARE(idsTodos.size(), todos.size());
        for (const QJsonValue& c : cats) {
            const QString id = c.toObject().value("category_id").toString();
            QVERIFY(!c.toObject().value("category_name").toString().isEmpty());
            for (const QJsonValue& v : lista("action=" + itens + "&category_id=" + id.toUtf8())) {
                // An entry listed under several categories must name the one that was asked for,
                // not its first.
                QCOMPARE(v.toObject().value("category_id").toString(), id);
                idsPorCategoria.insert(texto(v.toObject().value(chaveId)));
            }
        }
        // Equality works both ways: no entry is without a category, and no category holds an entry
        // the full listing lacks. Sets are compared because one entry may sit in two categories.
        QCOMPARE(idsPorCategoria, idsTodos);
        // An unknown category is an empty list with status 200, which lista() checks.
        QCOMPARE(lista("action=" + itens + "&category_id=999999"), QJsonArray());
    }

    // The data the app's radio, archive and new-content logic relies on.
    void canaisRadioEArquivo() {
        // "fm" counts only as a whole word: it matches in "Cidade FM" but not in "FMX", where no
        // word boundary follows the m.
        const QRegularExpression radio(QStringLiteral("r[áa]dio|radio|\\bfm\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        QStringList radios, outras;
        for (const QJsonValue& c : lista("action=get_live_categories")) {
            const QString nome = c.toObject().value("category_name").toString();
            (radio.match(nome).hasMatch() ? radios : outras).append(c.toObject().value("category_id").toString());
            // Names close to the radio pattern that must stay on the television side. The category
            // has already been put in one of the two lists by the line above, so the lookup sees
            // it.
            if (nome == "FMX Sports" || nome == "Alfama TV")
                QVERIFY(outras.contains(c.toObject().value("category_id").toString()));
        }
        QCOMPARE(radios.size(), 3);

        // A station listed under two radio categories, once in the full listing.
        QMap<int, int> vezes;
        // Counts how often each station id turns up over the radio categories. listagens() has the
        // other half of the rule: the full listing has no repeated id.
        for (const QString& c : radios)
            for (const QJsonValue& v : lista("action=get_live_streams&category_id=" + c.toUtf8())) {
                QCOMPARE(v.toObject().value("stream_type").toString(), "radio_streams");
                ++vezes[v.toObject().value("stream_id").toInt()];
            }
        QVERIFY(!vezes.isEmpty());
        // Exactly one station may be counted twice. A second shared station in the catalogue would
        // make this 2 and fail.
        QCOMPARE(std::count(vezes.cbegin(), vezes.cend(), 2), 1);

        int comArquivo = 0, semArquivo = 0;
        for (const QJsonValue& v : lista("action=get_live_streams")) {
            const QJsonObject o = v.toObject();
            (o.value("tv_archive").toInt() == 1 ? comArquivo : semArquivo)++;
        }
        QVERIFY(comArquivo > 0 && semArquivo > 0);

        // Some films are new (added this week), some are old, some have no date.
        int novos = 0, antigos = 0, semData = 0;
        // With the clock at 1700000000, new means after 1699395200 (seven days back) and not in
        // the future; old means before 1697408000 (thirty days back). Films between those two
        // dates are counted nowhere.
        for (const QJsonValue& v : lista("action=get_vod_streams")) {
            const QString a = v.toObject().value("added").toString();
            // Has to come first: an empty text converts to 0, which would otherwise count as a
            // very old film.
            if (a.isEmpty()) ++semData;
            else if (a.toLongLong() > kAgora - 7 * 86400 && a.toLongLong() <= kAgora) ++novos;
            else if (a.toLongLong() < kAgora - 30 * 86400) ++antigos;
        }
        QVERIFY(novos > 0 && antigos > 0 && semData > 0);
    }

    // Takes the first film of category 102 and checks that its details repeat what the listing
    // said about it.
    void detalhesDeFilme() {
        const QJsonObject filme = lista("action=get_vod_streams&category_id=102")[0].toObject();
        const QByteArray id = QByteArray::number(filme.value("stream_id").toInt());
        const QJsonObject r = doc(xt("action=get_vod_info&vod_id=" + id)).object();
        const QJsonObject info = r.value("info").toObject(), dados = r.value("movie_data").toObject();
        QCOMPARE(dados.value("stream_id").toInt(), filme.value("stream_id").toInt());
        QCOMPARE(dados.value("name").toString(), filme.value("name").toString());
        // Compared as JSON values, so the type must agree as well as the content.
        QCOMPARE(dados.value("container_extension"), filme.value("container_extension"));
        QCOMPARE(dados.value("vl_url"), filme.value("vl_url"));
        QVERIFY(!info.value("name").toString().isEmpty());
        // The text may come under either key; one of them with content is enough.
        QVERIFY(!info.value("plot").toString().isEmpty() || !info.value("description").toString().isEmpty());
        QVERIFY(info.value("duration_secs").toInt() > 0);
        // For an unknown film "info" is an empty list where a known film has an object, and there
        // is no "movie_data" at all.
        QCOMPARE(doc(xt("action=get_vod_info&vod_id=1")).object(), (QJsonObject{{"info", QJsonArray()}}));
    }

    // Details in the awkward shapes panels send, by film or series index: ratings
    // that are not plain decimals, details that know only the name, null first
    // choices beside their alternative keys, dates and link ids the page must not
    // trust, subtitles in every shape.
    void detalhesInvulgares_data() {
        // Each row asks for one film or series and names one key of its "info" with the exact
        // value expected there.
        QTest::addColumn<QByteArray>("consulta");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QJsonValue>("esperado");
        QTest::addColumn<QString>("alternativa");  // when the value is null: the key that must give one
        // Ids follow the position in the catalogue: filme(3) asks for vod_id 20004 and serie(7)
        // for series_id 30008. Reordering the catalogue's films or series would move these cases
        // to other entries.
        const auto filme = [](int k) { return "action=get_vod_info&vod_id=" + QByteArray::number(20001 + k); };
        const auto serie = [](int k) { return "action=get_series_info&series_id=" + QByteArray::number(30001 + k); };
        QTest::newRow("rating 8") << filme(3) << "rating" << QJsonValue("8") << QString();
        QTest::newRow("rating 7.25") << filme(4) << "rating" << QJsonValue("7.25") << QString();
        QTest::newRow("rating 0") << filme(5) << "rating" << QJsonValue("0") << QString();
        // A decimal comma has to arrive as the panel wrote it, neither turned into a point nor
        // made a number.
        QTest::newRow("rating 8,5") << filme(6) << "rating" << QJsonValue("8,5") << QString();
        QTest::newRow("rating abc") << filme(7) << "rating" << QJsonValue("abc") << QString();
        QTest::newRow("series rating abc") << serie(7) << "rating" << QJsonValue("abc") << QString();
        QTest::newRow("bare film: plot") << filme(8) << "plot" << QJsonValue("") << QString();
        QTest::newRow("bare film: cover") << filme(8) << "cover_big" << QJsonValue("") << QString();
        QTest::newRow("bare film: backdrops") << filme(8) << "backdrop_path" << QJsonValue(QJsonArray()) << QString();
        // Undefined is what value() gives for a key that is not there, so this row demands that
        // the key be absent. It has to be spelled out, since a default QJsonValue is null, which
        // means present with no value.
        QTest::newRow("bare film: no bitrate")
            << filme(8) << "bitrate" << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("bare series: plot") << serie(8) << "plot" << QJsonValue("") << QString();
        // Here the value must be an explicit null, and the last column names the key that has to
        // carry the text instead.
        QTest::newRow("null plot, a description")
            << filme(9) << "plot" << QJsonValue(QJsonValue::Null) << "description";
        QTest::newRow("null cast, actors") << filme(9) << "cast" << QJsonValue(QJsonValue::Null) << "actors";
        QTest::newRow("null date, the other key")
            << filme(9) << "releasedate" << QJsonValue(QJsonValue::Null) << "release_date";
        QTest::newRow("bitrate as text") << filme(9) << "bitrate" << QJsonValue("4500") << QString();
        QTest::newRow("subtitles not a list") << filme(9) << "subtitles" << QJsonValue("pt") << QString();
        QTest::newRow("short date") << filme(13) << "releasedate" << QJsonValue("2019-5-7") << QString();
        QTest::newRow("month 13") << filme(16) << "releasedate" << QJsonValue("2019-13-01") << QString();
        QTest::newRow("trailer with a blank") << filme(5) << "youtube_trailer" << QJsonValue("abc def") << QString();
        QTest::newRow("tmdb id with a path") << filme(6) << "tmdb_id" << QJsonValue("603/../../x") << QString();
        QTest::newRow("no trailer") << filme(11) << "youtube_trailer" << QJsonValue("") << QString();
        // Compared as a whole, in order: objects, a bare text, a blank language, a null one and
        // "en" twice. Nothing may be tidied up or merged on the way.
        QTest::newRow("subtitles in every shape")
            << filme(2) << "subtitles"
            << QJsonValue(QJsonArray{QJsonObject{{"language", "POR"}}, QJsonObject{{"language", "en"}}, "xyz",
                                     QJsonObject{{"language", " "}}, QJsonObject{{"language", "en"}},
                                     QJsonObject{{"language", QJsonValue::Null}}})
            << QString();
    }
    void detalhesInvulgares() {
        QFETCH(QByteArray, consulta);
        QFETCH(QString, chave);
        QFETCH(QJsonValue, esperado);
        QFETCH(QString, alternativa);
        const QJsonObject info = doc(xt(consulta)).object().value("info").toObject();
        // Shows that real details came back. For an unknown id "info" is a list and reads here as
        // an empty object, in which the row expecting an absent key would pass for the wrong
        // reason.
        QVERIFY(!info.value("name").toString().isEmpty());
        // The type counts: a rating sent as the number 8 does not equal the text "8".
        QCOMPARE(info.value(chave), esperado);
        // Trimmed, so an alternative made only of blanks does not count as one.
        if (!alternativa.isEmpty()) QVERIFY(!info.value(alternativa).toString().trimmed().isEmpty());
    }

    // Names that are hard to lay out agree between the listing and the details,
    // and their pictures are still drawn.
    void nomesDificeis_data() {
        QTest::addColumn<QByteArray>("listagem");
        // Holds the action and the start of its id parameter together; the test puts "action=" in
        // front and the id behind.
        QTest::addColumn<QByteArray>("detalhes");
        QTest::addColumn<QByteArray>("imagem");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("caso");
        // Each pair is a position in the listing and the case found there. Films and series share
        // the positions, so both catalogues must keep these names at 2, 3 and 6.
        const std::pair<int, const char*> casos[] = {{2, "fora do BMP"}, {3, "direita para a esquerda"}, {6, "longo"}};
        // Each case gives two rows, one for films and one for series. The text also travels as a
        // column, because the test picks its check by it.
        for (const auto& [k, caso] : casos) {
            QTest::addRow("film %s", caso) << QByteArray("get_vod_streams") << QByteArray("get_vod_info&vod_id=")
                                           << QByteArray("/img/movie/") << k << QString::fromUtf8(caso);
            QTest::addRow("series %s", caso) << QByteArray("get_series") << QByteArray("get_series_info&series_id=")
                                             << QByteArray("/img/series/") << k << QString::fromUtf8(caso);
        }
    }
    void nomesDificeis() {
        QFETCH(QByteArray, listagem);
        QFETCH(QByteArray, detalhes);
        QFETCH(QByteArray, imagem);
        QFETCH(int, indice);
        QFETCH(QString, caso);
        const QJsonObject item = lista("action=" + listagem)[indice].toObject();
        const QString nome = item.value("name").toString();
        // The key that is present tells a series from a film, so one body serves both.
        const QByteArray id =
            texto(item.contains("series_id") ? item.value("series_id") : item.value("stream_id")).toUtf8();
        QCOMPARE(doc(xt("action=" + detalhes + id)).object().value("info").toObject().value("name").toString(), nome);
        // Characters outside the BMP take two UTF-16 units, the first a high surrogate, so finding
        // one proves the name holds such a character. The last branch counts UTF-16 units, not
        // visible characters.
        if (caso == QLatin1String("fora do BMP"))
            QVERIFY(std::any_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.isHighSurrogate(); }));
        else if (caso == QLatin1String("direita para a esquerda")) QVERIFY(nome.isRightToLeft());
        else QCOMPARE(nome.size(), 2000);
        // Sent without any header: pictures are served with neither key nor session.
        QCOMPARE(cliente->get(imagem + id + ".jpg", {}).status, 200);
    }

    // The awkward-names catalogue: every name the app lists carries what the
    // interface font lacks (a flag or other emoji, CJK, Arabic, Hebrew or a
    // combining mark), the details agree with the listing, and the radio
    // categories are still the ones that look like radio.
    void catalogoDeNomesDificeis() {
        // Dropped first, since it refers to the simulator that init() made and the next line
        // destroys.
        cliente.reset();
        // This simulator is not given the test's clock, so nothing below may depend on kAgora.
        sim = std::make_unique<Simulador>(Simulador::Opcoes{.escala = {.nomesDificeis = true}});
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        cliente = std::make_unique<ClienteTeste>(*sim);
        // The account and device from init() went with the old simulator; its token means nothing
        // to this one.
        sim->servico().adicionarConta("ana", "pw", "Ana");
        token = sim->servico().registarDispositivo("MAC-0A1B-2C3D-4E5F", "ana");
        // True if one character is above U+024F or is a combining mark. Ordinary accented letters
        // such as "á" (U+00E1) do not count. Emoji outside the BMP do, because each half of their
        // surrogate pair is above the limit.
        const auto dificil = [](const QString& n) {
            return std::any_of(n.cbegin(), n.cend(),
                               [](QChar c) { return c.unicode() > 0x24F || c.category() == QChar::Mark_NonSpacing; });
        };
        const std::pair<const char*, const char*> listas[] = {{"get_live_categories", "category_name"},
                                                              {"get_vod_categories", "category_name"},
                                                              {"get_series_categories", "category_name"},
                                                              {"get_live_streams", "name"},
                                                              {"get_vod_streams", "name"},
                                                              {"get_series", "name"}};
        // All six lists the names come from: the categories and the entries of each kind.
        for (const auto& [acao, chave] : listas) {
            const QJsonArray l = lista(QByteArray("action=") + acao);
            QVERIFY(!l.isEmpty());
            // Every single name has to qualify; the action is printed on failure to tell which
            // list broke the rule.
            for (const QJsonValue& v : l) QVERIFY2(dificil(v.toObject().value(chave).toString()), acao);
        }
        const QRegularExpression radio(QStringLiteral("r[áa]dio|radio|\\bfm\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        int radios = 0;
        // Adds 1 for each name that matches. The count must stay at the 3 of the normal catalogue,
        // so the added characters neither hide a radio category nor make another look like one.
        for (const QJsonValue& c : lista("action=get_live_categories"))
            radios += radio.match(c.toObject().value("category_name").toString()).hasMatch();
        QCOMPARE(radios, 3);
        const QJsonObject filme = lista("action=get_vod_streams")[0].toObject();
        QCOMPARE(doc(xt("action=get_vod_info&vod_id=" + texto(filme.value("stream_id")).toUtf8()))
                     .object()
                     .value("info")
                     .toObject()
                     .value("name")
                     .toString(),
                 filme.value("name").toString());
    }

    // Seasons under keys that are not plain season numbers: only specials, one
    // season split over "1" and "01", a key that is not a number (the specials'
    // episodes), and "episodes" that is not an object at all.
    void temporadasInvulgares_data() {
        QTest::addColumn<int>("indice");
        // The keys of "episodes" to look at; an empty list stands for the case where "episodes" is
        // not an object.
        QTest::addColumn<QStringList>("chaves");
        // The season that the episodes under those keys must name themselves, whatever the key
        // says.
        QTest::addColumn<int>("temporada");
        // When true, no other key may be present.
        QTest::addColumn<bool>("soEssas");
        QTest::newRow("only specials") << 9 << QStringList{"0"} << 0 << true;
        QTest::newRow("1 and 01") << 7 << QStringList{"1", "01"} << 1 << false;
        // The key gives no number, so only each episode's own "season", 0 here, tells that these
        // are specials.
        QTest::newRow("unnumbered key") << 3 << QStringList{"extras"} << 0 << false;
        QTest::newRow("no episodes") << 15 << QStringList{} << 0 << true;
    }
    void temporadasInvulgares() {
        QFETCH(int, indice);
        QFETCH(QStringList, chaves);
        QFETCH(int, temporada);
        QFETCH(bool, soEssas);
        // Series ids follow the position as in detalhesInvulgares_data(): index 9 is series 30010.
        const QJsonObject r =
            doc(xt("action=get_series_info&series_id=" + QByteArray::number(30001 + indice))).object();
        const QJsonValue episodios = r.value("episodes");
        if (chaves.isEmpty()) {
            // Must be an empty list, not an empty object. There is nothing more to check for this
            // series.
            QCOMPARE(episodios, QJsonValue(QJsonArray()));
            return;
        }
        const QJsonObject porChave = episodios.toObject();
        // keys() comes back sorted. With one key that makes no difference, but a row with several
        // keys and this flag would have to list them in sorted order, "01" before "1".
        if (soEssas) QCOMPARE(porChave.keys(), chaves);
        QSet<int> numeros;
        int total = 0;
        for (const QString& chave : chaves) {
            const QJsonArray lista = porChave.value(chave).toArray();
            QVERIFY2(!lista.isEmpty(), qPrintable(chave));
            for (const QJsonValue& e : lista) {
                // Keys "1" and "01" both have to lead to season 1, and "extras" to season 0.
                QCOMPARE(e.toObject().value("season").toInt(), temporada);
                QVERIFY(e.toObject().value("vl_url").toString().endsWith(".mkv"));
                // Numbers are gathered over all the keys, while total counts every episode; the
                // two agree only if no number repeats.
                numeros.insert(texto(e.toObject().value("episode_num")).toInt());
                ++total;
            }
        }
        QCOMPARE(numeros.size(), total);  // a season split over two keys repeats no episode
    }

    // A film category without films answers an empty listing, not an error.
    void categoriaDeFilmesVazia() {
        QString id;
        // Looked up by name, so the test does not depend on the number the category was given.
        for (const QJsonValue& c : lista("action=get_vod_categories"))
            if (c.toObject().value("category_name").toString() == QStringLiteral("Curtas-Metragens"))
                id = c.toObject().value("category_id").toString();
        QVERIFY(!id.isEmpty());
        // Asked for through xt() to keep the whole answer, so that the status can be compared
        // here, where a failure ends the test.
        const auto r = xt("action=get_vod_streams&category_id=" + id.toUtf8());
        QCOMPARE(r.status, 200);
        QCOMPARE(doc(r).array(), QJsonArray());
    }

    // Seasons (with a specials season 0 for some series) and episodes with both
    // duration forms and their own playable addresses.
    void temporadasEEpisodios() {
        // Not every series has specials, and not every episode lacks "duration_secs". The flags
        // gather over the whole category and require at least one of each.
        bool viuEspeciais = false, viuSoDuracaoTexto = false;
        for (const QJsonValue& s : lista("action=get_series&category_id=201")) {
            const QByteArray id = QByteArray::number(s.toObject().value("series_id").toInt());
            const QJsonObject r = doc(xt("action=get_series_info&series_id=" + id)).object();
            QCOMPARE(r.value("info").toObject().value("name"), s.toObject().value("name"));
            const QJsonObject episodios = r.value("episodes").toObject();
            // "seasons" and the keys of "episodes" have to describe the same number of seasons,
            // specials included.
            QCOMPARE(r.value("seasons").toArray().size(), episodios.size());
            viuEspeciais |= episodios.contains("0");
            QSet<QString> ids;
            for (const QString& temporada : episodios.keys())
                for (const QJsonValue& e : episodios.value(temporada).toArray()) {
                    const QJsonObject ep = e.toObject(), info = ep.value("info").toObject();
                    ids.insert(ep.value("id").toString());
                    // In this category the keys are plain season numbers, and each episode repeats
                    // its own.
                    QCOMPARE(ep.value("season").toInt(), temporada.toInt());
                    QVERIFY(ep.value("vl_url").toString().endsWith(ep.value("id").toString() + ".mkv"));
                    // Three parts are required: "01:02:03" is 3600 + 120 + 3 = 3723 seconds, which
                    // "duration_secs" must equal when it is there.
                    const QStringList hms = info.value("duration").toString().split(':');
                    QCOMPARE(hms.size(), 3);
                    const int segundos = hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt();
                    if (info.contains("duration_secs")) QCOMPARE(info.value("duration_secs").toInt(), segundos);
                    else viuSoDuracaoTexto = true;
                }
            QVERIFY(!ids.isEmpty());
        }
        QVERIFY(viuEspeciais);
        QVERIFY(viuSoDuracaoTexto);
        // An unknown series still answers an object, with no seasons in it.
        const auto desconhecida = doc(xt("action=get_series_info&series_id=5"));
        QVERIFY(desconhecida.isObject());
        QCOMPARE(desconhecida.object().value("seasons").toArray().size(), 0);
    }

    // Guides sit around the simulator's clock, in the local time of this computer.
    void guias() {
        const QJsonArray canais = lista("action=get_live_streams&category_id=1");
        const QJsonObject arquivado = canais[0].toObject();
        QCOMPARE(arquivado.value("tv_archive").toInt(), 1);
        const QByteArray id = QByteArray::number(arquivado.value("stream_id").toInt());
        // Guide timestamps are sent as text. One sent as a JSON number would read as 0 here and
        // fail the comparisons.
        const auto inteiro = [](const QJsonObject& o, const char* k) { return o.value(k).toString().toLongLong(); };
        // Formats in this computer's time zone, as the guide's "start" and "end" are expected to
        // be.
        const auto local = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t).toString("yyyy-MM-dd HH:mm:ss"); };

        const QJsonArray curto =
            doc(xt("action=get_short_epg&stream_id=" + id + "&limit=2")).object().value("epg_listings").toArray();
        QCOMPARE(curto.size(), 2);
        const QJsonObject noAr = curto[0].toObject(), seguinte = curto[1].toObject();
        // The start belongs to the programme and the stop does not, so at the instant of a change
        // only the next one is on air.
        QVERIFY(inteiro(noAr, "start_timestamp") <= kAgora && kAgora < inteiro(noAr, "stop_timestamp"));
        QCOMPARE(inteiro(seguinte, "start_timestamp"), inteiro(noAr, "stop_timestamp"));
        QCOMPARE(noAr.value("now_playing").toInt(), 1);
        QCOMPARE(noAr.value("start").toString(), local(inteiro(noAr, "start_timestamp")));
        // Titles are base64. With this option a bad character gives an empty result, where the
        // default would skip it, so the isEmpty() check below also catches a broken encoding.
        const QByteArray titulo =
            QByteArray::fromBase64(noAr.value("title").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(!titulo.isEmpty());
        // Invalid UTF-8 is replaced when decoded, so only a valid title comes back as the same
        // bytes.
        QVERIFY(QString::fromUtf8(titulo).toUtf8() == titulo);

        const QJsonArray dia =
            doc(xt("action=get_simple_data_table&stream_id=" + id)).object().value("epg_listings").toArray();
        // Midnight of the local day that holds kAgora, so the value depends on this computer's
        // time zone. In UTC it is 1700000000 - 80000 = 1699920000.
        const qint64 meiaNoite =
            QDateTime(QDateTime::fromSecsSinceEpoch(kAgora).date(), QTime(0, 0)).toSecsSinceEpoch();
        QCOMPARE(inteiro(dia.first().toObject(), "start_timestamp"), meiaNoite);
        // From midnight without gaps, on past the next midnight by three
        // programmes, so the day's last one still has some coming after it.
        const qint64 meiaNoiteSeguinte =
            QDateTime(QDateTime::fromSecsSinceEpoch(kAgora).date().addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        // Carries the end of the previous programme. Each start must equal it, which rules out
        // gaps and overlaps; beginning at midnight makes the first programme obey the same rule.
        qint64 fim = meiaNoite;
        int noArAgora = 0, doDiaSeguinte = 0;
        bool passaPelaMeiaNoite = false;
        for (const QJsonValue& v : dia) {
            const QJsonObject p = v.toObject();
            QCOMPARE(inteiro(p, "start_timestamp"), fim);
            fim = inteiro(p, "stop_timestamp");
            QCOMPARE(p.value("end").toString(), local(fim));
            // Only programmes already over can be replayed, including one that ends exactly now;
            // the one on air cannot.
            QCOMPARE(p.value("has_archive").toInt(), fim <= kAgora ? 1 : 0);
            noArAgora += p.value("now_playing").toInt();
            // Some programme has to end exactly at midnight, so none runs across it.
            passaPelaMeiaNoite = passaPelaMeiaNoite || fim == meiaNoiteSeguinte;
            doDiaSeguinte += inteiro(p, "start_timestamp") >= meiaNoiteSeguinte ? 1 : 0;
        }
        // Exactly one programme of the whole table is flagged, those of the following day
        // included.
        QCOMPARE(noArAgora, 1);
        QVERIFY(passaPelaMeiaNoite);
        QCOMPARE(doDiaSeguinte, 3);

        // Nothing for a radio station or an unknown channel.
        for (const QByteArray& outro : {QByteArray("5001"), QByteArray("77")})
            QCOMPARE(doc(xt("action=get_simple_data_table&stream_id=" + outro)).object(),
                     (QJsonObject{{"epg_listings", QJsonArray()}}));
        // An unknown action is refused, unlike an unknown channel, which answers an empty guide.
        QCOMPARE(xt("action=get_everything").status, 400);
    }

    // Awkward guides on some channels: nothing flagged on air, nothing at all,
    // entries without times; both guide actions agree. The first six are plain.
    void variantesDoGuia_data() {
        // The enum travels as an int and is cast back in the test.
        QTest::addColumn<int>("guia");
        QTest::addColumn<int>("noAr");  // entries flagged on air in the day's guide
        QTest::addColumn<bool>("vazio");
        QTest::addColumn<bool>("semHoras");  // some entries have no times
        QTest::newRow("plain") << int(sim::Guia::Normal) << 1 << false << false;
        QTest::newRow("nothing on air") << int(sim::Guia::SemNoAr) << 0 << false << false;
        QTest::newRow("empty") << int(sim::Guia::Vazio) << 0 << true << false;
        QTest::newRow("no times") << int(sim::Guia::SemHoras) << 1 << false << true;
    }
    void variantesDoGuia() {
        QFETCH(int, guia);
        QFETCH(int, noAr);
        QFETCH(bool, vazio);
        QFETCH(bool, semHoras);
        const auto canais = sim->catalogo().canais();
        // Other tests take their channels from the start of the list and expect ordinary guides
        // there.
        for (qsizetype i = 0; i < 6; ++i) QCOMPARE(canais[i].guia, sim::Guia::Normal);
        QSet<bool> arquivos;  // each kind on archived and plain channels alike, where there are several
        QByteArray id;
        // Radio stations are passed over because they have no guide, whatever their variant says.
        // The first channel of the wanted kind is the one asked about below.
        for (const auto& c : canais)
            if (!c.radio && c.guia == sim::Guia(guia)) {
                arquivos.insert(c.arquivo);
                if (id.isEmpty()) id = QByteArray::number(c.id);
            }
        QVERIFY(!id.isEmpty());
        // A set of booleans has two members only when both archived and plain channels were seen
        // with this kind of guide.
        QCOMPARE(arquivos.size(), 2);

        // Lets both guide actions ask about the same channel, so their answers can be compared.
        const auto entradas = [&](const QByteArray& query) {
            return doc(xt(query + "&stream_id=" + id)).object().value("epg_listings").toArray();
        };
        const QJsonArray dia = entradas("action=get_simple_data_table");
        const QJsonArray curto = entradas("action=get_short_epg&limit=4");
        QCOMPARE(dia.isEmpty(), vazio);
        QCOMPARE(curto.isEmpty(), vazio);
        int noArDia = 0, noArCurto = 0, semTempos = 0;
        const QStringList tempos{"start", "end", "start_timestamp", "stop_timestamp"};
        for (const QJsonValue& v : dia) {
            const QJsonObject p = v.toObject();
            QVERIFY(!p.value("title").toString().isEmpty());
            noArDia += p.value("now_playing").toInt();
            // An entry carries either all four time keys or none. Counting them catches one that
            // has, say, a start without an end.
            int presentes = 0;
            for (const QString& t : tempos) presentes += p.contains(t) ? 1 : 0;
            QVERIFY(presentes == 0 || presentes == tempos.size());
            semTempos += presentes == 0 ? 1 : 0;
        }
        for (const QJsonValue& v : curto) noArCurto += v.toObject().value("now_playing").toInt();
        QCOMPARE(noArDia, noAr);
        // The short guide must flag as many as the day's: a programme on air has to be among its
        // first four, and a guide with nothing flagged must stay so there too.
        QCOMPARE(noArCurto, noAr);
        QCOMPARE(semTempos > 0, semHoras);
        // Even in this variant some entries keep their times; otherwise it would be no mix.
        if (semHoras) QVERIFY(semTempos < dia.size());
    }

    // Large catalogues spread their channels over about one live category per 150.
    void escala_data() {
        QTest::addColumn<int>("canais");
        QTest::addColumn<int>("categoriasTv");
        // 48 / 150 would give no category at all, but the count does not fall below 8.
        QTest::newRow("default") << 48 << 8;
        // 1200 / 150 is exactly 8, the last size at which the minimum and the rule agree.
        QTest::newRow("below the named ones") << 1200 << 8;
        QTest::newRow("some more") << 1500 << 10;
        // 50000 / 150 is 333.3, rounded down.
        QTest::newRow("fifty thousand") << 50000 << 333;
    }
    void escala() {
        QFETCH(int, canais);
        QFETCH(int, categoriasTv);
        Simulador::Opcoes o;
        o.escala = {.canais = canais, .radios = 14, .filmes = 10, .series = 2};
        // The client from init() still refers to the simulator destroyed here, so nothing may be
        // requested until it is replaced below. Only the sizes are chosen; the test's clock is not
        // set.
        sim = std::make_unique<Simulador>(o);
        QVERIFY(sim->iniciar());
        cliente = std::make_unique<ClienteTeste>(*sim);
        sim->servico().adicionarConta("ana", "pw", "Ana");
        token = sim->servico().registarDispositivo("MAC-0A1B-2C3D-4E5F", "ana");

        const QRegularExpression radio(QStringLiteral("r[áa]dio|radio|\\bfm\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        QSet<QString> nomes, tv;
        int radios = 0;
        for (const QJsonValue& c : lista("action=get_live_categories")) {
            const QString nome = c.toObject().value("category_name").toString();
            nomes.insert(nome);
            if (radio.match(nome).hasMatch()) ++radios;
            else tv.insert(c.toObject().value("category_id").toString());
        }
        QCOMPARE(radios, 3);
        QCOMPARE(tv.size(), categoriasTv);
        // Distinct names add up to the number of categories, so the generated ones never repeat a
        // name.
        QCOMPARE(nomes.size(), categoriasTv + 3);
        QMap<QString, int> porCategoria;
        const QJsonArray todos = lista("action=get_live_streams");
        // Channels plus the 14 stations, 62 in the default row. A station with two categories is
        // still listed once.
        QCOMPARE(todos.size(), canais + 14);
        for (const QJsonValue& v : todos) ++porCategoria[v.toObject().value("category_id").toString()];
        // Every television category has at least one channel; a name without channels would fail
        // here.
        for (const QString& c : tv) QVERIFY2(porCategoria.value(c) > 0, qPrintable(c));
    }

    void replay_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        // The start is written date, colon, hour and minute with a hyphen, and the colon is
        // percent-encoded. The refused rows each change one thing in this query: the channel, the
        // form of the start, the duration or the type.
        QTest::newRow("archived") << QByteArray("type=timeshift&id=1001&start=2023-11-14%3A20-30&duration=60") << 200;
        QTest::newRow("no archive") << QByteArray("type=timeshift&id=1002&start=2023-11-14%3A20-30&duration=60") << 404;
        QTest::newRow("bad start") << QByteArray("type=timeshift&id=1001&start=2023-11-14+20%3A30&duration=60") << 400;
        QTest::newRow("no duration") << QByteArray("type=timeshift&id=1001&start=2023-11-14%3A20-30&duration=0") << 400;
        QTest::newRow("not timeshift") << QByteArray("type=live&id=1001&start=2023-11-14%3A20-30&duration=60") << 400;
    }
    void replay() {
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        const auto r = cliente->get("/api/v1/stream?" + query, cliente->sessao(token));
        QCOMPARE(r.status, status);
        // The path carries the duration, the start with its colon decoded, and the channel with
        // ".ts". The base is taken from the simulator because it includes the port.
        if (status == 200)
            QCOMPARE(doc(r).object().value("url").toString(),
                     sim->urlBase() + "/timeshift/demo/velora/60/2023-11-14:20-30/1001.ts");
    }

    void perfilERetoma() {
        // Fetches the settings again on each call, so the second comparison sees the change of
        // profile with the same session.
        const auto config = [&] { return doc(cliente->get("/api/v1/config", cliente->sessao(token))).object(); };
        QCOMPARE(config().value("config").toObject().value("activeId").toString(), "default");
        sim->servico().definirPerfil("ana", "miudos");
        QCOMPARE(config().value("config").toObject().value("activeId").toString(), "miudos");

        // The id joins a profile and a film, so the same film has a separate position in each
        // profile.
        const QByteArray corpo = R"({"id":"miudos:20001","positionMs":61000,"durationMs":5400000})";
        QCOMPARE(cliente->post("/api/v1/resume", cliente->sessao(token), corpo).status, 200);
        const auto lido = cliente->get("/api/v1/resume?id=miudos%3A20001", cliente->sessao(token));
        QCOMPARE(doc(lido).object().value("positionMs").toInteger(), 61000);
        // Same account and film under the other profile: nothing was saved there, and the position
        // reads as 0.
        QCOMPARE(doc(cliente->get("/api/v1/resume?id=default%3A20001", cliente->sessao(token)))
                     .object()
                     .value("positionMs")
                     .toInteger(),
                 0);

        // Positions belong to the account.
        sim->servico().adicionarConta("rui", "pw", "Rui");
        // A device of another account asks for the very id saved above and must not see it.
        const QString outro = sim->servico().registarDispositivo("MAC-1111-2222-3333", "rui");
        QCOMPARE(doc(cliente->get("/api/v1/resume?id=miudos%3A20001", cliente->sessao(outro)))
                     .object()
                     .value("positionMs")
                     .toInteger(),
                 0);
        // A position without an id has nothing to be stored under and is refused.
        QCOMPARE(cliente->post("/api/v1/resume", cliente->sessao(token), R"({"positionMs":1})").status, 400);
    }

    // "vl_url" goes into each entry at the right level, as its last member, and
    // every other byte stays as it was.
    void vlUrlNasEntradas_data() {
        // Says where the entries are: directly in the outer list, or in the lists under
        // "episodes".
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("saida");
        const int lst = int(sim::NivelEntradas::Listagem), eps = int(sim::NivelEntradas::Episodios);
        // The member goes right after the last value, before the blank that precedes the brace.
        // The escaped slash and the spacing would not survive parsing and writing the JSON again,
        // so they show that the text itself was edited.
        QTest::newRow("listing") << lst << QByteArray(R"([{"id":1,"n":"a\/b"}, {"id":2 } ])")
                                 << QByteArray(R"([{"id":1,"n":"a\/b","vl_url":"u1"}, {"id":2,"vl_url":"u2" } ])");
        // The ids 9 and 8 lie deeper than the entry and get no address.
        QTest::newRow("nested objects untouched")
            << lst << QByteArray(R"([{"id":1,"x":{"id":9},"y":[{"id":8}]}])")
            << QByteArray(R"([{"id":1,"x":{"id":9},"y":[{"id":8}],"vl_url":"u1"}])");
        // (Plain literals here: moc misreads raw strings with unbalanced braces.)
        QTest::newRow("braces in texts") << lst << QByteArray("[{\"id\":1,\"n\":\"}{\\\"][\"}]")
                                         << QByteArray("[{\"id\":1,\"n\":\"}{\\\"][\",\"vl_url\":\"u1\"}]");
        // There is no id to build an address from, so the function below returns an empty string
        // and nothing is added.
        QTest::newRow("empty entry") << lst << QByteArray("[{}]") << QByteArray("[{}]");
        QTest::newRow("has one already") << lst << QByteArray(R"([{"id":1,"vl_url":"x"}])")
                                         << QByteArray(R"([{"id":1,"vl_url":"x"}])");
        QTest::newRow("not a list") << lst << QByteArray(R"({"id":1})") << QByteArray(R"({"id":1})");
        // The list is never closed; text that cannot be read as JSON comes back unchanged.
        QTest::newRow("not JSON") << lst << QByteArray("[{\"id\":1}") << QByteArray("[{\"id\":1}");
        // The ids in "info", "seasons" and an episode's own "info" are left alone, and season "1"
        // stays ahead of "0" as written.
        QTest::newRow("episodes")
            << eps
            << QByteArray(
                   R"({"info":{"id":7},"seasons":[{"id":6}],"episodes":{"1":[{"id":1}],"0":[{"id":2,"info":{"id":5}}]}})")
            << QByteArray(
                   R"({"info":{"id":7},"seasons":[{"id":6}],"episodes":{"1":[{"id":1,"vl_url":"u1"}],"0":[{"id":2,"info":{"id":5},"vl_url":"u2"}]}})");
    }
    void vlUrlNasEntradas() {
        QFETCH(int, nivel);
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, saida);
        // A simple rule in place of real addresses: id 2 gives "u2", and no id gives an empty
        // string, which means no address for that entry.
        const auto url = [](const QJsonObject& o) {
            return o.contains("id") ? QStringLiteral("u%1").arg(o.value("id").toInt()) : QString();
        };
        QCOMPARE(sim::acrescentarVlUrl(entrada, sim::NivelEntradas(nivel), url), saida);
    }

    // Real panels' answers, served as the gateway serves them.
    void respostasDePainel_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("ficheiro");
        QTest::addColumn<QString>("padraoUrl");  // of each entry's vl_url; empty: served unchanged
        // Accepts any port, since it differs from one simulator to another.
        const QString base = QStringLiteral("^https://127\\.0\\.0\\.1:\\d+");
        QTest::newRow("live") << "get_live_streams"
                              << "get_live_streams.tellytv-iris.json" << base + "/live/demo/velora/\\d+\\.ts$";
        QTest::newRow("live radio") << "get_live_streams"
                                    << "get_live_streams.tellytv-tnt.json" << base + "/live/demo/velora/\\d+\\.ts$";
        QTest::newRow("films") << "get_vod_streams"
                               << "get_vod_streams.tellytv-tnt.json" << base + "/movie/demo/velora/\\d+\\.mp4$";
        QTest::newRow("films null icon") << "get_vod_streams"
                                         << "get_vod_streams.czz-xctv.json" << base + "/movie/demo/velora/\\d+\\.\\w+$";
        QTest::newRow("series") << "get_series"
                                << "get_series.tellytv-iris.json" << base + "/series/demo/velora/\\d+\\.m3u8$";
        QTest::newRow("episodes") << "get_series_info"
                                  << "get_series_info.czz-xctv.json" << base + "/series/demo/velora/\\d+\\.mp4$";
        // The ids are texts here, which is why the test reads them with texto().
        QTest::newRow("episodes as text ids")
            << "get_series_info"
            << "get_series_info.ektotv-anon.json" << base + "/series/demo/velora/\\d+\\.\\w+$";
        // "episodes" is a list in this answer, so no entries are found in it and no address may be
        // added.
        QTest::newRow("series as list") << "get_series_info"
                                        << "get_series_info.jellyfin-xtream-pr282.json" << QString();
        QTest::newRow("film not found") << "get_vod_info"
                                        << "get_vod_info.jxl-issue2.json" << QString();
        QTest::newRow("short guide") << "get_short_epg"
                                     << "get_short_epg.pauli2406.json" << QString();
        QTest::newRow("categories") << "get_live_categories"
                                    << "get_live_categories.tellytv-tnt.json" << QString();
    }
    void respostasDePainel() {
        QFETCH(QString, acao);
        QFETCH(QString, ficheiro);
        QFETCH(QString, padraoUrl);
        const QString caminho = QDir(pastaPaineis()).filePath(ficheiro);
        if (!QFile::exists(caminho)) QSKIP("the panels' answers are not next to the source tree");
        const QByteArray original = ler(caminho);
        // From here on the simulator answers this action with the file's contents, until
        // limparRespostas().
        QVERIFY(sim->catalogo().carregarResposta(acao, caminho));

        // The category is not applied to a loaded answer: the comparison below expects the whole
        // file whatever is asked for.
        const auto r = xt("action=" + acao.toUtf8() + "&category_id=7723");
        QCOMPARE(r.status, 200);
        // Take the added addresses out again: what is left is the panel's answer, byte for byte.
        static const QRegularExpression acrescentado(QStringLiteral(",\"vl_url\":\"([^\"]*)\""));
        // Gathered from the raw text, so an address added in a wrong place is counted too and
        // upsets the comparison with the entries.
        QStringList urls;
        for (auto it = acrescentado.globalMatch(QString::fromUtf8(r.corpo)); it.hasNext();)
            urls.append(it.next().captured(1));
        QCOMPARE(QString::fromUtf8(r.corpo).remove(acrescentado).toUtf8(), original);

        const QJsonDocument d = doc(r);
        // Stays empty for answers to be served unchanged, and the size comparison below then
        // demands that no address was added.
        QJsonArray entradas;
        if (acao == "get_series_info") {
            for (const QJsonValue& t : d.object().value("episodes").toObject())
                for (const QJsonValue& e : t.toArray()) entradas.append(e);
        } else if (!padraoUrl.isEmpty()) {
            entradas = d.array();
        }
        QCOMPARE(urls.size(), entradas.size());
        const QRegularExpression padrao(padraoUrl);
        for (const QJsonValue& e : entradas) {
            const QJsonObject o = e.toObject();
            const QString url = o.value("vl_url").toString();
            QVERIFY2(padrao.match(url).hasMatch(), qPrintable(url));
            // Each kind of answer names its id differently; this picks the key that the address
            // must have been built from.
            const QString id = texto(o.value(acao == "get_series"        ? "series_id"
                                             : acao == "get_series_info" ? "id"
                                                                         : "stream_id"));
            // The slash and the dot enclose the whole id, so 12 is not found in "/112.ts".
            QVERIFY2(url.contains("/" + id + "."), qPrintable(url));
        }
        // Once cleared, the same action has to give something other than the file's answer.
        sim->catalogo().limparRespostas();
        QVERIFY(xt("action=" + acao.toUtf8()).corpo != r.corpo);
    }
};

// Runs on a QCoreApplication, with no display needed; the network requests and the waiting in
// esperar() depend on its event loop.
QTEST_GUILESS_MAIN(TestSimCatalogo)
#include "sim_catalogo_test.moc"
