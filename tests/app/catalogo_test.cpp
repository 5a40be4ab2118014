// Catalogue listings: reading entries and categories (the fast reader must give
// exactly what Qt's reading gives), the listing requests, radio stations, real
// panels' answers and malformed ones.
#include "ambiente.h"
#include "base/json_leniente.h"
#include "base/reinicio.h"
#include "gateway/listagem.h"
#include "paineis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QCoroFuture>
#include <QScopeGuard>
#include <atomic>
#include <mutex>
#include <thread>

using namespace velora;
using namespace velora::teste;
using Forma = LeitorListagem::Forma;

// Exercises the catalogue listing code from the inside out: one entry, then whole bodies, then
// requests through the app's gateway to the embedded simulator. The two helpers pelaQt and rapido
// reduce the readers to the same optional list, so a test can compare success and content in one
// step. Tests that use the network make an Ambiente first, then set the session token, then script
// answers, and run the gateway's coroutines to their end with esperar. Reading tests need none of
// that and call the readers directly. Tests that shut down process-wide services put them back
// with Reinicio::tudo, because later tests run in the same process.
Q_DECLARE_METATYPE(velora::XtItem)
Q_DECLARE_METATYPE(velora::Falha::Tipo)

namespace velora {
// Readable failures for QCOMPARE.
char* toString(const XtItem& i) {
    return QTest::toString(QStringLiteral("XtItem{%1, id=%2, name=%3, icon=%4, url=%5, added=%6, tvArchive=%7}")
                               .arg(i.kind, i.id, i.name, i.icon().value_or(QStringLiteral("<none>")), i.url())
                               .arg(i.added)
                               .arg(i.tvArchive));
}
}  // namespace velora

namespace {

// What Qt makes of a listing: Gateway::xt's parser, then XtItem::fromJson for
// each element. None stands for a failed listing.
std::optional<QList<XtItem>> pelaQt(const QString& kind, const QByteArray& corpo) {
    // The reference reading parses the whole body before it looks at any entry, so a syntax error
    // at the very end still fails the listing.
    const auto v = json::ler(corpo);
    if (!v) return std::nullopt;
    QList<XtItem> r;
    // Valid JSON that is not a list counts as an empty listing, not a failure:
    // {"user_info":{"auth":0}} gives zero entries.
    if (!v->isArray()) return r;
    for (const QJsonValue& e : v->toArray()) {
        // One element that is not an object discards everything read before it:
        // [{"stream_id":1},2] gives none, not a list of one.
        if (!e.isObject()) return std::nullopt;
        r.append(XtItem::fromJson(kind, e.toObject()));
    }
    return r;
}

// The fast reader, fed in pieces of `pedaco` bytes (0: all at once).
std::optional<QList<XtItem>> rapido(const QString& kind, const QByteArray& corpo, qsizetype pedaco = 0) {
    // A reader serves one body: the pieces go in by acrescentar, in order, and terminar closes it
    // and gives the outcome. The kind is given at the start because the entries are marked with it
    // and because it decides which id key counts.
    LeitorListagem l(Forma::Itens, kind);
    if (pedaco <= 0) {
        l.acrescentar(corpo);
    } else {
        // qMin keeps the last piece inside the body: 10 bytes in pieces of 7 are fed as 7 and 3.
        // When the reader refuses a piece the feeding stops, but terminar is still called, since
        // the outcome is taken from there. An empty body never enters the loop and goes straight
        // to terminar.
        for (qsizetype i = 0; i < corpo.size(); i += pedaco)
            if (!l.acrescentar(QByteArrayView(corpo).sliced(i, qMin(pedaco, corpo.size() - i)))) break;
    }
    auto r = l.terminar();
    // The error's text is dropped here, so comparisons with pelaQt cover whether a body fails, not
    // how the failure is worded.
    if (!r.ok()) return std::nullopt;
    return r.itens;
}

// Builds an expected entry. The defaults stand for what a reader must give when a key is absent:
// empty texts, no icon, date 0 and no archive. So item("1") also states that nothing else was
// picked up from the JSON.
XtItem item(QString id, QString nome = {}, std::optional<QString> icone = {}, QString url = {}, qint64 adicionado = 0,
            bool arquivo = false, QString kind = QStringLiteral("movie")) {
    XtItem it;
    it.kind = kind;
    it.id = id;
    it.name = nome;
    it.setIcon(icone);
    it.setUrl(url);
    it.added = adicionado;
    it.tvArchive = arquivo;
    return it;
}

// A listing with everything a scanner can trip on: brackets, braces, quotes and
// backslashes inside texts, nested values, escapes and multi-byte characters.
QByteArray listagemDificil(int n) {
    // Some characters are written as JSON escapes and others as raw UTF-8, so both decoding paths
    // are used in the same text. The index makes each entry distinct: for i = 7 the id is 7,
    // "added" is "1700000007" and "tv_archive" is 1, while even entries have 0. A reordered, lost
    // or doubled entry therefore shows in a comparison.
    QByteArray b = "[\n";
    for (int i = 0; i < n; ++i) {
        if (i) b += ",\n ";
        // (Plain literals: moc misreads some raw strings.)
        b += QStringLiteral(
                 "{\"num\":%1,\"name\":\"Filme \\\"%1\\\" [{]} \\\\ \\/ \\u00e9 \u00e7\u00e3 \U0001F3AC\","
                 "\"stream_id\":%1,\"stream_icon\":\"http:\\/\\/x\\/%1.png\","
                 "\"extra\":{\"a\":[1,{\"b\":\"}]\"}],\"c\":null},"
                 "\"added\":\"%2\",\"tv_archive\":%3,\"vl_url\":\"https://h/movie/u/p/%1.mp4\"}")
                 .arg(i)
                 .arg(1700000000 + i)
                 .arg(i % 2)
                 .toUtf8();
    }
    // The line end after the closing bracket is part of the body on purpose, since readers must
    // accept blanks there. A test that cuts the body has to trim it first.
    b += "\n]\n";
    return b;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in "_data" supplies the
// rows for the slot of the same name without the ending. Column names must match the names given
// to QFETCH, and a mismatch shows only when the test runs.
class CatalogoTest : public QObject {
    Q_OBJECT
private slots:
    // ---- one entry, read by both readers ----------------------------------------

    void lerEntrada_data() {
        // The helper below puts the row's kind into the expected entry, so rows never state it
        // twice. That replaces the "movie" default of item() in the series and live rows.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<XtItem>("esperado");
        const QString s = QStringLiteral("series");
        const QString m = QStringLiteral("movie");
        const auto linha = [](const char* nome, const QString& kind, const char* json, XtItem esperado) {
            esperado.kind = kind;
            QTest::newRow(nome) << kind << QByteArray(json) << esperado;
        };
        linha("stream_id numero", m, R"({"stream_id":123,"name":"A"})", item("123", "A"));
        linha("stream_id texto", m, R"({"stream_id":"123"})", item("123"));
        // 2^53 is 9007199254740992, and the next integer has no exact double. A reader that passed
        // ids through a double would give an id ending in 992 and ask for another film.
        linha("stream_id alem de 2^53", m, R"({"stream_id":9007199254740993})", item("9007199254740993"));
        linha("stream_id real", m, R"({"stream_id":1.5})", item("1.5"));
        linha("stream_id ausente", m, R"({"name":"x"})", item("", "x"));
        // Each kind has its own id key: series entries use series_id and the others use stream_id,
        // even when both keys are present. This row and the next use the same two numbers, so a
        // swap gives 9 for 7 or 7 for 9.
        linha("series_id em series", s, R"({"series_id":7,"stream_id":9})", item("7"));
        linha("stream_id fora de series", QStringLiteral("live"), R"({"series_id":7,"stream_id":9})", item("9"));
        linha("name nulo", m, R"({"stream_id":1,"name":null})", item("1"));
        linha("name numero e booleano", m, R"({"stream_id":true,"name":42})", item("true", "42"));
        linha("name com escapes", m, R"({"stream_id":1,"name":"A\u00e9\/B \ud83c\udfac"})", item("1", "Aé/B 🎬"));
        // A name that is a list or an object becomes its compact JSON text: blanks go and 1.0 is
        // written as 1. The fast reader has to reproduce that form and cannot copy the bytes it
        // was given.
        linha("name lista", m, R"({"stream_id":1,"name":["x", 1.0, {"k" : null}]})",
              item("1", R"(["x",1,{"k":null}])"));
        linha("chave repetida fica a ultima", m, R"({"stream_id":1,"name":"a","name":"b"})", item("1", "b"));
        linha("icon de stream_icon", m, R"({"stream_id":1,"stream_icon":"i","cover":"c"})", item("1", {}, "i"));
        linha("cover sem stream_icon", m, R"({"stream_id":1,"cover":"c"})", item("1", {}, "c"));
        // A null value counts as absent, so the cover is used. An empty text counts as present, so
        // in the next row the cover is not looked at and the entry has no icon.
        linha("cover com stream_icon nulo", m, R"({"stream_id":1,"stream_icon":null,"cover":"c"})", item("1", {}, "c"));
        linha("stream_icon vazio nao olha a cover", m, R"({"stream_id":1,"stream_icon":"","cover":"c"})", item("1"));
        linha("cover vazia", s, R"({"series_id":1,"cover":""})", item("1"));
        linha("sem icon", m, R"({"stream_id":1})", item("1"));
        linha("vl_url", m, R"({"stream_id":1,"vl_url":"https:\/\/h\/movie\/1.mp4"})",
              item("1", {}, {}, "https://h/movie/1.mp4"));
        linha("icon e vl_url com acentos", m,
              R"({"stream_id":1,"stream_icon":"https://h/\u00e7.png","vl_url":"h/ã 1"})",
              item("1", {}, QStringLiteral("https://h/ç.png"), QStringLiteral("h/ã 1")));
        linha("icon e vl_url numeros", m, R"({"stream_id":1,"stream_icon":5,"vl_url":6.5})", item("1", {}, "5", "6.5"));
        linha("added numero", m, R"({"stream_id":1,"added":1700000000})", item("1", {}, {}, {}, 1700000000));
        linha("added texto", m, R"({"stream_id":1,"added":"1700000000"})", item("1", {}, {}, {}, 1700000000));
        linha("added com brancos", m, R"({"stream_id":1,"added":" 1700000000 "})", item("1", {}, {}, {}, 1700000000));
        // The value decides, not the notation: 1.7e9 is a whole number and gives 1700000000. A
        // value with a fraction, as in a row below, gives 0 and is not rounded.
        linha("added em notacao cientifica", m, R"({"stream_id":1,"added":1.7e9})", item("1", {}, {}, {}, 1700000000));
        // "added" is present although empty, so the date is 0 and "last_modified" with its 5 is
        // ignored. Only an absent or null "added" lets "last_modified" in, as the two series rows
        // below show.
        linha("added vazio", m, R"({"stream_id":1,"added":"","last_modified":"5"})", item("1"));
        linha("added nao numerico", m, R"({"stream_id":1,"added":"ontem"})", item("1"));
        linha("added com fracao", m, R"({"stream_id":1,"added":1700000000.5})", item("1"));
        // This number is larger than the greatest signed 64-bit value, 9223372036854775807. The
        // date must become 0, neither wrapped round nor capped, and the entry itself is kept.
        linha("added alem de 64 bits", m, R"({"stream_id":1,"added":"99999999999999999999"})", item("1"));
        linha("added booleano", m, R"({"stream_id":1,"added":true})", item("1"));
        linha("last_modified sem added", s, R"({"series_id":1,"last_modified":"1690000000"})",
              item("1", {}, {}, {}, 1690000000));
        linha("last_modified com added nulo", s, R"({"series_id":1,"added":null,"last_modified":1690000000})",
              item("1", {}, {}, {}, 1690000000));
        linha("tv_archive 1", m, R"({"stream_id":1,"tv_archive":1})", item("1", {}, {}, {}, 0, true));
        linha("tv_archive texto 1", m, R"({"stream_id":1,"tv_archive":"1"})", item("1", {}, {}, {}, 0, true));
        linha("tv_archive 1.0", m, R"({"stream_id":1,"tv_archive":1.0})", item("1", {}, {}, {}, 0, true));
        linha("tv_archive 0", m, R"({"stream_id":1,"tv_archive":0})", item("1"));
        linha("tv_archive texto 0", m, R"({"stream_id":1,"tv_archive":"0"})", item("1"));
        // The archive flag is stricter than the date: " 1" does not count, though " 1700000000 "
        // is a valid date. The number 1, 1.0 and the text "1" do count, while the boolean true
        // does not.
        linha("tv_archive com branco", m, R"({"stream_id":1,"tv_archive":" 1"})", item("1"));
        linha("tv_archive true", m, R"({"stream_id":1,"tv_archive":true})", item("1"));
        linha("tv_archive ausente", m, R"({"stream_id":1})", item("1"));
    }
    void lerEntrada() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(XtItem, esperado);
        // The expected entry is written by hand and both readers are checked against it, so a
        // mistake they share is caught too.
        QCOMPARE(XtItem::fromJson(kind, QJsonDocument::fromJson(json).object()), esperado);
        // The fast reader takes whole listings only, so the object is wrapped as a list of one.
        const auto r = rapido(kind, '[' + json + ']');
        QVERIFY(r);
        QCOMPARE(r->size(), 1);
        QCOMPARE(r->first(), esperado);
    }

    // The icon and the address share one block: changing one keeps the other,
    // whatever the order, lengths and characters.
    void enderecosDoItem_data() {
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QString>("url");
        QTest::newRow("ambos") << "https://h/i.png"
                               << "https://h/1.mp4";
        QTest::newRow("sem icon") << ""
                                  << "https://h/1.mp4";
        QTest::newRow("sem url") << "https://h/i.png"
                                 << "";
        QTest::newRow("nenhum") << ""
                                << "";
        // The film symbol takes two UTF-16 units and four UTF-8 bytes, so a length counted in one
        // encoding and used in the other cuts the text wrongly. The zero character inside the
        // address rules out finding the end of a text by a terminator.
        QTest::newRow("fora do BMP") << QStringLiteral("h/\U0001F3AC\u00e7")
                                     << (QStringLiteral("h/\u00e3") + QChar(0) + QStringLiteral("x"));
    }
    void enderecosDoItem() {
        QFETCH(QString, icone);
        QFETCH(QString, url);
        // An empty icon reads back as no icon, while an empty address reads back as an empty text.
        const std::optional<QString> esperadoIcone = icone.isEmpty() ? std::nullopt : std::optional(icone);
        // Three ways to the same content: a replaces the icon while an address is held, b replaces
        // the address while an icon is held, and c sets both at once from UTF-8. The "antigo"
        // value makes the replaced part differ in length from the new one in these rows, so the
        // kept part has to survive a resize.
        XtItem a, b, c;
        a.setIcon(QStringLiteral("antigo"));
        a.setUrl(url);
        a.setIcon(icone);
        b.setUrl(QStringLiteral("antigo"));
        b.setIcon(icone);
        b.setUrl(url);
        c.setEnderecos(icone.toUtf8(), url.toUtf8());
        for (const XtItem* i : {&a, &b, &c}) {
            QCOMPARE(i->icon(), esperadoIcone);
            QCOMPARE(i->url(), url);
            QCOMPARE(*i, a);
            // The trip through the QML form must lose nothing either, including the difference
            // between no icon and an icon.
            QCOMPARE(XtItem::deQml(i->paraQml()), *i);
        }
    }

    // ---- whole bodies: the fast reader agrees with Qt's reading --------------------

    void corposMalformados_data() {
        QTest::addColumn<QByteArray>("corpo");
        // The number is stated beside the comparison with Qt's reading so that a row cannot pass
        // merely because both readers fail, or both accept, when they should not.
        QTest::addColumn<int>("esperado");  // -1: the listing fails; otherwise the number of items
        const auto linha = [](const char* nome, QByteArray corpo, int esperado) {
            QTest::newRow(nome) << corpo << esperado;
        };
        linha("vazio", "", -1);
        linha("so brancos", " \n\t", -1);
        linha("lista vazia", " [ ] ", 0);
        // This row and the next three are valid JSON of the wrong shape and give an empty listing.
        // The rows after them are broken JSON and must fail, so the reader cannot decide by the
        // first character alone: "{" by itself is a failure.
        linha("objeto em vez de lista", R"({"user_info":{"auth":0}})", 0);
        linha("null", "null", 0);
        linha("numero", "42", 0);
        linha("texto", R"("erro")", 0);
        linha("objeto por fechar", "{", -1);
        linha("nao e json", "<html>", -1);
        linha("literal errado", "nul", -1);
        linha("lista por fechar", "[", -1);
        linha("elemento por fechar", R"([{"stream_id":1)", -1);
        linha("texto por fechar", "[{\"stream_id\":\"1", -1);
        linha("sem fecho depois de elemento", R"([{"stream_id":1},)", -1);
        linha("virgula final", R"([{"stream_id":1},])", -1);
        linha("virgula inicial", R"([,{"stream_id":1}])", -1);
        linha("virgula dupla", R"([{},,{}])", -1);
        linha("sem virgula", R"([{} {}])", -1);
        linha("lixo no fim", R"([{}]x)", -1);
        linha("dois fechos", "[]]", -1);
        // The length is explicit because a plain literal would end at the zero byte: four
        // characters and the zero make 5. The stray byte after a complete list must fail the
        // listing.
        linha("nul no fim", QByteArray("[{}]\0", 5), -1);
        linha("BOM", "\xEF\xBB\xBF[{}]", -1);
        linha("entrada numero", "[1]", -1);
        linha("entrada null", "[null]", -1);
        linha("entrada texto", R"(["x"])", -1);
        linha("entrada lista", "[[]]", -1);
        // The first entry is good and may already have been read when the number turns up. It must
        // not be given out.
        linha("objeto e depois numero", R"([{"stream_id":1},2])", -1);
        linha("chaves trocadas", R"([{"a":[1}])", -1);
        linha("literal errado dentro", R"([{"stream_id":tru}])", -1);
        // 1e400 is beyond the range of a double, about 1.8e308, and fails the whole listing. The
        // 30-digit integer below only loses precision and is read.
        linha("numero fora de alcance", R"([{"stream_id":1e400}])", -1);
        linha("zero a esquerda", R"([{"stream_id":01}])", -1);
        // What Qt accepts and simdjson does not: read all the same.
        linha("numero alem de 64 bits", R"([{"stream_id":123456789012345678901234567890}])", 1);
        linha("ponto final num numero", R"([{"stream_id":1.}])", 1);
        linha("surrogate sozinho", R"([{"name":"\ud800"}])", 1);
        linha("controlo cru num texto", "[{\"name\":\"a\tb\x01\"}]", 1);
        linha("brancos por todo o lado", " [ {\"stream_id\" : 1 } ,\r\n{ } ] \n", 2);
        // The brackets balance, so only the depth of 5000 makes this fail. The fast reader has to
        // refuse it as Qt's does, even though it sits under a key that no entry uses.
        linha("muito aninhado", "[{\"a\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}]", -1);
        // One text of 3 << 20, that is 3145728 bytes, checks that a single entry may be far larger
        // than a usual piece. The next row is the opposite case: 100000 repeated empty objects and
        // one more without a comma give 100001 entries.
        linha("texto enorme", "[{\"name\":\"" + QByteArray(3 << 20, 'x') + "\"}]", 1);
        linha("muitas entradas pequenas", "[" + QByteArray("{},").repeated(100000) + "{}]", 100001);
    }
    void corposMalformados() {
        QFETCH(QByteArray, corpo);
        QFETCH(int, esperado);
        const auto qt = pelaQt(QStringLiteral("movie"), corpo);
        const auto r = rapido(QStringLiteral("movie"), corpo);
        QCOMPARE(r.has_value(), esperado >= 0);
        if (r) QCOMPARE(r->size(), esperado);
        QCOMPARE(r, qt);
        // Pieces of 7 bytes put cuts inside literals, numbers and keys. Malformed bodies must fail
        // alike when the error is spread over two pieces, and valid ones must not start failing.
        QCOMPARE(rapido(QStringLiteral("movie"), corpo, 7), r);
    }

    // However the body is cut into pieces, the result is the same.
    void pedacosDeQualquerTamanho() {
        const QByteArray corpo = listagemDificil(300);
        const auto qt = pelaQt(QStringLiteral("movie"), corpo);
        QVERIFY(qt);
        QCOMPARE(qt->size(), 300);
        // Checks the reference itself before it is used. If the escapes in the generated body were
        // wrong, both readers could agree on the wrong text.
        QCOMPARE(qt->at(7).name, QStringLiteral("Filme \"7\" [{]} \\ / é çã 🎬"));
        // 0 feeds the body whole, and 1 cuts every multi-byte character and every escape. The
        // small odd sizes shift the cuts along the entries, and 1 << 20 is larger than this body,
        // so a single piece holds all of it.
        for (qsizetype pedaco : {0, 1, 2, 3, 5, 64, 4093, 1 << 20})
            QCOMPARE(rapido(QStringLiteral("movie"), corpo, pedaco), qt);
    }

    // A body cut short anywhere fails; it never gives a partial list.
    void corpoCortadoFalhaSempre() {
        // Without the trim, the body cut just after its closing bracket would still be a complete
        // listing and the loop would fail. The loop stops at size minus one for the same reason:
        // the full body is valid.
        const QByteArray corpo = listagemDificil(4).trimmed();
        for (qsizetype n = 0; n < corpo.size(); ++n)
            QVERIFY2(!rapido(QStringLiteral("movie"), corpo.left(n)), qPrintable(QString::number(n)));
    }

    void categoriasLidas() {
        // The id may be a text or a number and is given as text either way. A null name or a
        // missing key gives an empty text, and the empty object still counts as a category, so the
        // result has three.
        const QByteArray corpo = R"([{"category_id":"12","category_name":"Desporto","parent_id":0},
                                    {"category_id":7,"category_name":null},{}])";
        const auto r = LeitorListagem::ler(Forma::Categorias, {}, corpo);
        QVERIFY(r.ok());
        const QList<XtCat> esperado{{"12", "Desporto"}, {"7", ""}, {"", ""}};
        QCOMPARE(r.categorias, esperado);
        // As with entries, an element that is not an object fails the whole list.
        QVERIFY(!LeitorListagem::ler(Forma::Categorias, {}, "[1]").ok());
    }

    // ---- real panels -------------------------------------------------------------

    void paineisReais_data() {
        QTest::addColumn<QString>("ficheiro");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("forma");
        const QList<std::tuple<QString, QString, Forma>> acoes{{"get_live_streams", "live", Forma::Itens},
                                                               {"get_vod_streams", "movie", Forma::Itens},
                                                               {"get_series", "series", Forma::Itens},
                                                               {"get_live_categories", "live", Forma::Categorias},
                                                               {"get_vod_categories", "movie", Forma::Categorias},
                                                               {"get_series_categories", "series", Forma::Categorias}};
        // Each stored answer gets a row named after its file, so a failure names the panel. The
        // form travels as an int, and the test casts it back.
        for (const auto& [acao, kind, forma] : acoes)
            for (const QString& f : paineis(acao)) QTest::newRow(qPrintable(f)) << f << kind << int(forma);
    }
    void paineisReais() {
        EXIGIR_PAINEIS();
        QFETCH(QString, ficheiro);
        QFETCH(QString, kind);
        QFETCH(int, forma);
        const QByteArray corpo = lerPainel(ficheiro);
        QVERIFY(!corpo.isEmpty());
        const auto doc = QJsonDocument::fromJson(corpo).array();
        // Qt gives an empty array for a body it cannot parse. Without this check, an unreadable
        // file could make later comparisons pass with two empty lists.
        QVERIFY(!doc.isEmpty());
        if (Forma(forma) == Forma::Categorias) {
            QList<XtCat> qt;
            for (const auto& e : doc) qt.append(XtCat::fromJson(e.toObject()));
            const auto r = LeitorListagem::ler(Forma::Categorias, kind, corpo);
            QVERIFY(r.ok());
            QCOMPARE(r.categorias, qt);
            for (const XtCat& c : r.categorias) QVERIFY(!c.id.isEmpty() && !c.name.isEmpty());
            return;
        }
        const auto r = rapido(kind, corpo);
        QVERIFY(r);
        QCOMPARE(r, pelaQt(kind, corpo));
        // Pieces of 3 bytes repeat the reading with cuts through real data. The result is compared
        // with the whole reading, which has already been checked against Qt's.
        QCOMPARE(rapido(kind, corpo, 3), r);
        for (const XtItem& it : *r) {
            QVERIFY(!it.id.isEmpty());
            // An icon is either absent or has a text. An empty one would make callers ask for a
            // picture at no address.
            QVERIFY(!it.icon() || !it.icon()->isEmpty());
            QVERIFY2(it.added > 1000000000, qPrintable(it.id));  // every panel dates its entries
        }
    }

    // Spot checks of what SOURCES.md says is odd about them.
    void paineisReaisPormenores() {
        EXIGIR_PAINEIS();
        // The dereference relies on the reading having succeeded, which paineisReais checks
        // separately for the files it lists.
        const auto iris =
            *rapido(QStringLiteral("live"), lerPainel(QStringLiteral("get_live_streams.tellytv-iris.json")));
        QCOMPARE(iris[0].id, QStringLiteral("303879"));  // an int in the JSON
        QCOMPARE(iris[0].icon(), QStringLiteral("http://picon.helixhosting.ninja/30950.png"));
        QCOMPARE(iris[0].added, 1532728123);
        QVERIFY(!iris[0].tvArchive);
        QVERIFY(iris[1].tvArchive);
        QCOMPARE(iris[3].icon(), std::nullopt);  // "stream_icon":""
        QCOMPARE(iris[4].name, QString());       // "name":"" and "category_id":null

        const auto series =
            *rapido(QStringLiteral("series"), lerPainel(QStringLiteral("get_series.tellytv-iris.json")));
        QCOMPARE(series[0].id, QStringLiteral("2"));
        QVERIFY(series[0].icon() && series[0].icon()->startsWith(QStringLiteral("https://m.media-amazon.com/")));
        QCOMPARE(series[0].added, 1534278981);  // from "last_modified"

        const auto czz = *rapido(QStringLiteral("movie"), lerPainel(QStringLiteral("get_vod_streams.czz-xctv.json")));
        QCOMPARE(czz.size(), 1);
        QCOMPARE(czz[0].icon(), std::nullopt);  // "stream_icon":null and no cover
    }

    // ---- requests ------------------------------------------------------------------

    void itemsPedeAAcaoCertaEComVlUrl() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Each case gives a kind, a category and the exact query expected. "*" means the whole
        // listing and sends no category_id. In "7 a&b" the space becomes "+" and the ampersand
        // "%26", since a bare one would start another parameter. A kind that is not known is asked
        // for as series.
        const QList<std::tuple<QString, QString, QString>> casos{
            {"live", "*", "action=get_live_streams"},
            {"movie", "7 a&b", "action=get_vod_streams&category_id=7+a%26b"},
            {"series", "9", "action=get_series&category_id=9"},
            {"outro", "*", "action=get_series"}};
        for (const auto& [kind, cat, query] : casos) {
            // The log is emptied before each case, so the count of one below covers this request
            // alone and would show a repeated one.
            a.sim->limparRegisto();
            QVERIFY(esperar(Gateway::items(kind, cat)).ok());
            const auto xt = a.pedidos(QStringLiteral("/api/v1/xt"));
            QCOMPARE(xt.size(), 1);
            QCOMPARE(xt[0].query, query);
        }
        // The generated catalogue: every entry carries its playable address.
        const auto filmes = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        // Ambiente starts the simulator with its default options, so the default scale gives the
        // number of films expected.
        QCOMPARE(filmes.size(), sim::Escala{}.filmes);
        for (const XtItem& f : filmes) {
            QCOMPARE(f.kind, QStringLiteral("movie"));
            // The extension is taken from the address under test, because films come as either mkv
            // or mp4. The rest of the address must match what the catalogue builds for that id.
            QCOMPARE(f.url(),
                     a.sim->catalogo().urlFilme(f.id, f.url().endsWith(QLatin1String(".mkv")) ? "mkv" : "mp4"));
        }
    }

    // The same whole listing fetched again is handed out as the list already
    // held (one copy in memory); a changed one, or a category, is its own.
    void listagemInteiraRepetidaEPartilhada() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const auto primeira = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        const auto segunda = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        QCOMPARE(segunda, primeira);
        // Equal content is not enough here: equal data pointers show that both lists use one block
        // of memory. The lists are const, so reading them does not detach a copy.
        QCOMPARE(segunda.constData(), primeira.constData());
        const auto categoria = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("1"))));
        const auto terceira = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        // A category was fetched in between. It must not take the place of the whole listing held
        // for sharing, so the third fetch still gets the first list's block.
        QCOMPARE(terceira.constData(), primeira.constData());
        QVERIFY(categoria.constData() != primeira.constData());

        // One film renamed: a list of its own, which is then the one shared.
        QByteArray corpo = QJsonDocument(QJsonArray::fromVariantList([&] {
                               // Writes the list just received back as a panel's answer, with the
                               // same ids, names and dates, so the second body differs from the
                               // first only in the entry replaced below.
                               QVariantList l;
                               for (const XtItem& f : primeira)
                                   l << QVariantMap{{"stream_id", f.id},
                                                    {"name", f.name},
                                                    {"stream_icon", f.icon().value_or(QString())},
                                                    {"added", QString::number(f.added)},
                                                    {"vl_url", f.url()}};
                               // The first film is given only an id and a new name, so it also
                               // loses its icon, date and address. The number of entries stays the
                               // same, so the size alone cannot tell the two lists apart.
                               l[0] = QVariantMap{{"stream_id", primeira[0].id}, {"name", "Outro nome"}};
                               return l;
                           }()))
                               .toJson(QJsonDocument::Compact);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [corpo](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_vod_streams") return sim::Resposta::json(200, corpo);
            return std::nullopt;
        });
        const auto mudada = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        QCOMPARE(mudada.size(), primeira.size());
        QCOMPARE(mudada[0].name, QStringLiteral("Outro nome"));
        QVERIFY(mudada.constData() != primeira.constData());
        const auto outraVez = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        // The changed listing replaces the older one as the list handed out again, so a repeated
        // fetch must now give its block and not the first one's.
        QCOMPARE(outraVez.constData(), mudada.constData());
    }

    // A panel's own answer through the simulator, which adds "vl_url" to it.
    void itemsDeUmPainelPeloSimulador() {
        EXIGIR_PAINEIS();
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const QByteArray corpo = lerPainel(QStringLiteral("get_vod_streams.tellytv-tnt.json"));
        a.sim->catalogo().definirResposta(QStringLiteral("get_vod_streams"), corpo);
        const auto r = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        // The reference is read from the file's own bytes, before the simulator added any address.
        auto esperado = *pelaQt(QStringLiteral("movie"), corpo);
        QCOMPARE(r.size(), esperado.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].url(), a.sim->catalogo().urlFilme(r[i].id, r[i].url().section(u'.', -1)));
            // The address has just been checked by itself. Copying it into the reference lets the
            // next line compare every other field at once.
            esperado[i].setUrl(r[i].url());
            QCOMPARE(r[i], esperado[i]);
        }
    }

    void falhasDaListagem_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<Falha::Tipo>("tipo_falha");
        QTest::addColumn<QString>("erro");  // empty: any error text
        // The body is a valid empty listing, so only the status can make this fail. A gateway that
        // read the body first would report success with no entries.
        QTest::newRow("500") << 500 << QByteArray("[]") << QByteArray("application/json") << Falha::Tipo::Estado
                             << QStringLiteral("HTTP 500");
        QTest::newRow("404 com html") << 404 << QByteArray("<html>") << QByteArray("text/html") << Falha::Tipo::Estado
                                      << QStringLiteral("HTTP 404");
        QTest::newRow("nao e json") << 200 << QByteArray("<html>") << QByteArray("text/html") << Falha::Tipo::Formato
                                    << QString();
        QTest::newRow("entrada que nao e objeto")
            << 200 << QByteArray("[{},3]") << QByteArray("application/json") << Falha::Tipo::Formato << QString();
        // The byte FF never occurs in UTF-8. In the next row, C3 opens a two-byte character that
        // the body ends without completing, so the error shows only when the body is closed.
        QTest::newRow("utf-8 invalido") << 200 << QByteArray("[{\"name\":\"\xff\"}]") << QByteArray("application/json")
                                        << Falha::Tipo::Formato << QString();
        QTest::newRow("utf-8 cortado no fim") << 200 << QByteArray("[{\"name\":\"\xc3")
                                              << QByteArray("application/json") << Falha::Tipo::Formato << QString();
    }
    void falhasDaListagem() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        QFETCH(Falha::Tipo, tipo_falha);
        QFETCH(QString, erro);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // The answer is scripted for the path, whatever the action, so the listings and the
        // categories below all meet the same failure.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = status, .corpo = corpo, .tipo = tipo});
        for (const QString& kind : {QStringLiteral("live"), QStringLiteral("movie")}) {
            const auto r = esperar(Gateway::items(kind, QStringLiteral("*")));
            QVERIFY(!r.ok());
            QCOMPARE(r.tipo(), tipo_falha);
            QVERIFY(!r.erro().isEmpty());
            if (!erro.isEmpty()) QCOMPARE(r.erro(), erro);
            if (tipo_falha == Falha::Tipo::Estado) QCOMPARE(r.falha().status, status);
        }
        // Categories go through the same failures as entries. In particular, the fixed "all"
        // category must not turn a failed request into a list of one.
        const auto cats = esperar(Gateway::categories(QStringLiteral("live")));
        QVERIFY(!cats.ok());
        QCOMPARE(cats.tipo(), tipo_falha);
        if (!erro.isEmpty()) QCOMPARE(cats.erro(), erro);
    }

    void prazoEsgotadoFalhaALista() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        TesteGateway::definirEscalaPrazos(0.004);  // 25 s -> 100 ms
        // The simulator holds the request without answering, so the deadline alone can end the
        // wait. Ambiente puts the deadline scale back to 1 when the test ends.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.nuncaResponder = true});
        const auto r = esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")));
        QVERIFY(!r.ok());
        QCOMPARE(r.tipo(), Falha::Tipo::Prazo);
    }

    // Bodies in many pieces: multi-byte characters cut between pieces arrive whole,
    // and a declared Latin-1 body is decoded.
    void corposGrandesECharsets() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const QByteArray grande = listagemDificil(6000);  // ~2 MB, many network pieces
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = grande});
        QCOMPARE(valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*")))),
                 *pelaQt(QStringLiteral("movie"), grande));

        // E9 is "é" in Latin-1 but, followed by "r", is not valid UTF-8. This body is readable
        // only if the charset declared in its type is honoured.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       sim::Resposta{.corpo = "[{\"stream_id\":1,\"name\":\"S\xe9ries\"}]",
                                     .tipo = "application/json; charset=ISO-8859-1"});
        const auto latin = valorDe(esperar(Gateway::items(QStringLiteral("movie"), QStringLiteral("*"))));
        QCOMPARE(latin.size(), 1);
        QCOMPARE(latin[0].name, QStringLiteral("Séries"));
    }

    // A large body arrives in pieces of about a megabyte at most, cut between
    // characters, and nothing is read while the consumer says it is full.
    void corpoEmPartesEsperaPeloConsumidor() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // The repeated text is 12 bytes long and mixes characters of one, two and four bytes, so
        // 524288 copies make exactly 6 << 20 bytes. Cuts at arbitrary places would often fall
        // inside a character.
        QByteArray corpo;
        while (corpo.size() < (6 << 20)) corpo += "ção·😀 ";
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
        http::Pedido p;
        p.url = QUrl(Gateway::base() + QStringLiteral("/api/v1/xt?action=x"));
        p.cabecalhos = Gateway::h();
        QByteArray recebido;
        qsizetype maior = 0;
        int perguntas = 0;
        int enquantoCheio = 0;
        // Starts as full, so a part delivered before the consumer was first asked would be counted
        // against the limit at the end.
        bool cheio = true;
        const auto r = esperar(http::pedirEmPartes(
            p,
            [&](QByteArray parte) {
                enquantoCheio += cheio;
                // A character cut at either end would decode to the replacement character and come
                // back as other bytes. A failure here leaves only this callback, not the test, and
                // the part is then missing from the total compared below.
                QVERIFY(QString::fromUtf8(parte).toUtf8() == parte);  // whole characters only
                maior = qMax(maior, parte.size());
                recebido += parte;
            },
            [&] {
                // Questions 1 to 39 say full. The 40th and 41st let data through, the 42nd says
                // full again since it divides by three, and so on. Delivery therefore has to
                // resume after a long pause and after many short ones.
                cheio = ++perguntas < 40 || (perguntas % 3 == 0);  // full at first, then now and then
                return cheio;
            }));
        QVERIFY(r.ok());
        QCOMPARE(r->status, 200);
        // The body goes to the callback alone; the final answer carries the status without a
        // second copy of it.
        QVERIFY(r->corpo.isEmpty());
        QCOMPARE(recebido, corpo);
        // The limit is 2 MiB, looser than the usual piece size, but well below the 6 MiB body, so
        // a body delivered in one go fails.
        QVERIFY2(maior <= (2 << 20), qPrintable(QString::number(maior)));
        QVERIFY(perguntas > 40);
        QVERIFY(enquantoCheio <= 1);  // only what is left when the answer ends
    }

    // At the end of the process a listing still on its worker lets go, and
    // the coroutine waiting for its result is resumed by the event already
    // posted, with the event loop stopped: none is left suspended. A reading
    // ended afterwards gives its (failed) result at once.
    void leiturasLargadasAoFimDoProcesso() {
        // Ending the readings lasts for the whole process, so it is undone even when a check
        // returns early. Being declared first, the guard runs last, after the readings below are
        // destroyed.
        const auto repor = qScopeGuard([] { Reinicio::tudo(); });
        const QByteArray corpo = listagemDificil(30000);  // ~10 MB: the worker is busy a while
        LeituraEmFundo l(Forma::Itens, QStringLiteral("movie"));
        for (qsizetype i = 0; i < corpo.size(); i += 64 * 1024) l.acrescentar(corpo.mid(i, 64 * 1024));
        bool acabou = false;
        ResultadoListagem lido;
        // The coroutine reaches its variables through the closure, so the lambda needs a name that
        // lives as long as the task. Calling a temporary lambda would leave the suspended
        // coroutine with captures already destroyed.
        const auto aEspera = [&]() -> QCoro::Task<> {
            lido = co_await l.terminar();
            acabou = true;
        };
        // The task runs at once up to its first wait, so the result is already being waited for
        // when the readings are ended below.
        auto tarefa = aEspera();
        LeituraEmFundo depois(Forma::Itens, QStringLiteral("movie"));
        depois.acrescentar("[{\"stream_id\":1}]");

        LeituraEmFundo::encerrarTodas();
        // Delivers by hand the event that announces the finished future, since no event loop runs
        // here. This one call must be enough to resume the coroutine.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
        QVERIFY(acabou);
        // Cut short, or read whole if the worker was quicker.
        QVERIFY2(!lido.ok() || lido.itens.size() == 30000, qPrintable(lido.erro));
        const auto fim = depois.terminar();
        // Asked before result(), which would otherwise block until the worker finished and hide a
        // reading that had not ended at once. The body is valid, so the failure below comes only
        // from the shutdown.
        QVERIFY(fim.isFinished());
        QVERIFY(!fim.result().ok());
    }

    void categoriasComecamPorTodos() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // With no categories from the panel, the list still holds the fixed first one, so a menu
        // built from it is never empty.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = "[]"});
        QCOMPARE(valorDe(esperar(Gateway::categories(QStringLiteral("movie")))), QList<XtCat>{XtCat::todos()});
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query, QStringLiteral("action=get_vod_categories"));
        a.sim->limparRoteiros();
        const auto live = valorDe(esperar(Gateway::categories(QStringLiteral("live"))));
        QCOMPARE(live.first(), XtCat::todos());
        // One more than the catalogue has: the fixed category takes place 0 and the panel's own
        // follow in their order from place 1.
        QCOMPARE(live.size(), a.sim->catalogo().categorias(QStringLiteral("live")).size() + 1);
        QCOMPARE(live[1].name, a.sim->catalogo().categorias(QStringLiteral("live")).first().nome);
        QVERIFY(esperar(Gateway::categories(QStringLiteral("series"))).ok());
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query, QStringLiteral("action=get_series_categories"));
    }

    // ---- radio ---------------------------------------------------------------------

    void nomesDeRadio_data() {
        // The rows fix two rules. "radio" counts anywhere in the name, with or without accent and
        // in any case, so "Radiohead Live" is included. "fm" has to stand as a word of its own:
        // "Rock fm" counts and "FMX Sports" does not.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("radio");
        QTest::newRow("Rádios Portugal") << QStringLiteral("Rádios Portugal") << true;
        QTest::newRow("RÁDIO maiusculas") << QStringLiteral("RÁDIO NACIONAL") << true;
        QTest::newRow("FM Clássica") << QStringLiteral("FM Clássica") << true;
        QTest::newRow("Radio") << QStringLiteral("Radio") << true;
        QTest::newRow("fm no fim") << QStringLiteral("Rock fm") << true;
        QTest::newRow("radio dentro de palavra") << QStringLiteral("Radiohead Live") << true;
        QTest::newRow("Alfama TV") << QStringLiteral("Alfama TV") << false;
        QTest::newRow("FMX Sports") << QStringLiteral("FMX Sports") << false;
        QTest::newRow("fm dentro de palavra") << QStringLiteral("Filmes") << false;
        QTest::newRow("Rádio sem acento trocado") << QStringLiteral("Rodio") << false;
    }
    void nomesDeRadio() {
        QFETCH(QString, nome);
        QFETCH(bool, radio);
        QCOMPARE(Gateway::eCategoriaRadio(nome), radio);
    }

    // 30 radio categories: the first 25 are asked, one at a time, in order; a
    // failing one is skipped; a station under two categories is listed once.
    void radioPorCategorias() {
        struct Estado {
            std::mutex m;
            QStringList pedidas;
            std::atomic<int> emCurso{0};
            std::atomic<int> maximo{0};
        };
        // Shared ownership, because the scripted function keeps its own reference and runs on the
        // simulator's threads. The counts stay valid for as long as either side needs them.
        auto estado = std::make_shared<Estado>();
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        QJsonArray cats;
        // A category that is not radio comes first. Its id must not appear among those asked for,
        // and it must not use up one of the 25 places.
        cats.append(QJsonObject{{"category_id", "tv"}, {"category_name", "Alfama TV"}});
        for (int i = 1; i <= 30; ++i)
            cats.append(QJsonObject{{"category_id", QStringLiteral("r%1").arg(i)},
                                    {"category_name", QStringLiteral("Rádio %1").arg(i)}});
        const QByteArray corpoCats = QJsonDocument(cats).toJson(QJsonDocument::Compact);
        a.sim->roteiro(
            QStringLiteral("/api/v1/xt"), [estado, corpoCats](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                if (p.parametro(QStringLiteral("action")) == QLatin1String("get_live_categories"))
                    return sim::Resposta{.corpo = corpoCats};
                const QString cat = p.parametro(QStringLiteral("category_id"));
                const int agora = ++estado->emCurso;
                // Raises the maximum without a lock. When another thread has changed it in the
                // meantime, the failed exchange loads the new value into m and the comparison is
                // made again, so a larger value is never overwritten by a smaller one.
                for (int m = estado->maximo; agora > m && !estado->maximo.compare_exchange_weak(m, agora);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(3));  // so that overlapping requests would show
                {
                    std::lock_guard g(estado->m);
                    estado->pedidas << cat;
                }
                // Counted down only after the pause, so a second request arriving during it would
                // see 2 and leave that in the maximum.
                --estado->emCurso;
                // Refused after it was noted, so r3 still has its place in the order of requests
                // although it gives no station.
                if (cat == QLatin1String("r3")) return sim::Resposta{.status = 500};
                // Each category has its own station, and r2 also lists r1's.
                QByteArray corpo = "[{\"stream_id\":\"" + cat.toUtf8() + "-s\",\"name\":\"" + cat.toUtf8() + "\"}";
                if (cat == QLatin1String("r2")) corpo += R"(,{"stream_id":"r1-s","name":"repetida"})";
                return sim::Resposta{.corpo = corpo + "]"};
            });
        const auto estacoes = valorDe(esperar(Gateway::radio()));
        QStringList esperadas;
        for (int i = 1; i <= 25; ++i) esperadas << QStringLiteral("r%1").arg(i);
        QStringList pedidas;
        {
            // The server's threads wrote them under the lock: read them under it too.
            std::lock_guard g(estado->m);
            pedidas = estado->pedidas;
        }
        QCOMPARE(pedidas, esperadas);
        QCOMPARE(estado->maximo.load(), 1);
        // 25 categories asked, one failed and one station each from the rest make 24. The second
        // mention of r1-s under r2 adds nothing.
        QCOMPARE(estacoes.size(), 24);  // r3 failed
        QCOMPARE(estacoes[0].id, QStringLiteral("r1-s"));
        QCOMPARE(estacoes[0].name, QStringLiteral("r1"));  // first place, first name
        QCOMPARE(estacoes[1].id, QStringLiteral("r2-s"));
        QCOMPARE(estacoes[2].id, QStringLiteral("r4-s"));
        for (const XtItem& e : estacoes) QCOMPARE(e.kind, QStringLiteral("live"));
    }

    void radioDoCatalogoGeradoEFalhaDasCategorias() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        QList<XtItem> esperadas;
        for (const auto& c : a.sim->catalogo().canais())
            if (c.radio) esperadas.append(item(QString::number(c.id)));
        const auto estacoes = valorDe(esperar(Gateway::radio()));
        QCOMPARE(estacoes.size(), esperadas.size());  // the one listed twice counts once
        // When the categories themselves fail there is nothing to go through, so the whole radio
        // request fails with their status. That differs from one category failing, which is only
        // skipped.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = 503});
        const auto falhada = esperar(Gateway::radio());
        QVERIFY(!falhada.ok());
        QCOMPARE(falhada.tipo(), Falha::Tipo::Estado);
        QCOMPARE(falhada.erro(), QStringLiteral("HTTP 503"));
    }

    // At quit the radio's sequence ends with the request in flight: the next
    // categories are not asked, and nothing is left open.
    void radioAcabaAoSair() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const QByteArray cats = R"([{"category_id":"r1","category_name":"Rádio 1"},)"
                                R"({"category_id":"r2","category_name":"Rádio 2"},)"
                                R"({"category_id":"r3","category_name":"Rádio 3"}])";
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [cats](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro(QStringLiteral("action")) == QLatin1String("get_live_categories"))
                return sim::Resposta{.corpo = cats};
            // The stations of r1 are never answered, so the sequence stays suspended at its first
            // category until the test aborts it.
            return sim::Resposta{.nuncaResponder = true};
        });
        // Stays empty until the coroutine has really finished, so waiting for a value below tells
        // a radio that ended from one left suspended.
        std::optional<Resultado<QList<XtItem>>> fim;
        auto radio = [&]() -> QCoro::Task<> {
            auto r = co_await Gateway::radio();
            fim.emplace(std::move(r));
        };
        auto tarefa = radio();
        // Waits until r1's request has reached the simulator. Shutting down earlier would test a
        // sequence that had not begun its categories.
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).size(), 2);  // the categories, then r1's
        // What the app does when its event loop has stopped.
        Rede::encerrar();
        // Aborting the open request queues the resumption of its coroutine, and the next line
        // delivers those queued calls, as no event loop would run at this point in the app.
        Rede::abortarPedidos();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QTRY_VERIFY(fim.has_value());
        QVERIFY(fim->ok());  // the stations it has so far: none
        QVERIFY(fim->valor().isEmpty());
        QVERIFY(!Rede::haPedidosAbertos());
        // r2 and r3 never went out: a request after them through a manager of
        // its own is the last the simulator got.
        QNetworkAccessManager outro;
        // The log is filled by the server, so a late r2 could be missing if it were read at once.
        // This extra request marks the point up to which the log is complete: the categories, r1
        // and the barrier make 3.
        std::unique_ptr<QNetworkReply> barreira(outro.get(QNetworkRequest(QUrl(a.sim->urlBase() + "/barreira"))));
        QTRY_VERIFY(barreira->isFinished());
        const auto registo = a.sim->registo();
        QCOMPARE(registo.size(), 3);
        QCOMPARE(registo.last().caminho, QStringLiteral("/barreira"));
        // Undoes the shutdown for the tests that follow, and the check after it makes sure the
        // network accepts requests again.
        Reinicio::tudo();
        QVERIFY(!Rede::encerrada());
    }
};

// Supplies the main function, with an application object that the event loops and network need.
// The moc output is included below because the test class is declared in this source file and not
// in a header.
QTEST_MAIN(CatalogoTest)
#include "catalogo_test.moc"
