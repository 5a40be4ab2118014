// Every reader of gateway answers against every real panel answer, and against
// a corpus made from them: each value at every level replaced by one of another
// type, bodies cut short, invalid UTF-8. Readers give their failure value or a
// sound result, never a crash; the fast listing reader always agrees with Qt's.
#include "ambiente.h"
#include "base/json_leniente.h"
#include "gateway/listagem.h"
#include "paineis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace velora;
using namespace velora::teste;
using Forma = LeitorListagem::Forma;

namespace {

using Caminho = QList<QVariant>;  // keys (text) and indexes (int), from the top

// Walks the value depth first and notes the path of each node before those of its children,
// containers as well as leaves. The first path is the empty one, for the whole value. {"a":[1,2]}
// gives four: empty, a, a/0 and a/1.
void caminhos(const QJsonValue& v, const Caminho& aqui, QList<Caminho>& todos) {
    todos << aqui;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) caminhos(it.value(), aqui + Caminho{it.key()}, todos);
    } else if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) caminhos(a[i], aqui + Caminho{int(i)}, todos);
    }
}

// Gives a copy of `v` in which only the value at path `c` is changed, rebuilding each container on
// the way down and leaving the original as it was. The path must come from caminhos on the same
// value, since nothing here checks that a key or index exists.
QJsonValue substituir(const QJsonValue& v, const Caminho& c, qsizetype nivel, const QJsonValue& novo) {
    // With the empty path this is true on the first call, so the whole body becomes the new value.
    if (nivel == c.size()) return novo;
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        const QString k = c[nivel].toString();
        // The key stays even when the new value is null: a default QJsonValue is Null, whereas
        // inserting an Undefined one would remove the key.
        o.insert(k, substituir(o.value(k), c, nivel + 1, novo));
        return o;
    }
    // What is not an object here has to be an array: caminhos extends a path only through
    // containers.
    QJsonArray a = v.toArray();
    const int i = c[nivel].toInt();
    a.replace(i, substituir(a[i], c, nivel + 1, novo));
    return a;
}

// What Qt makes of a listing of items or categories; none for a failure.
std::optional<ResultadoListagem> pelaQt(Forma forma, const QString& kind, const QByteArray& corpo) {
    // Three outcomes are kept apart: text that is not JSON is a failure, JSON whose top is not an
    // array is an empty listing, and an array is read entry by entry.
    const auto v = json::ler(corpo);
    if (!v) return std::nullopt;
    ResultadoListagem r;
    if (!v->isArray()) return r;
    for (const QJsonValue& e : v->toArray()) {
        // One entry that is not an object fails the whole listing, even after good entries: [{},
        // 1] gives none, not one item.
        if (!e.isObject()) return std::nullopt;
        if (forma == Forma::Itens) r.itens << XtItem::fromJson(kind, e.toObject());
        else r.categorias << XtCat::fromJson(e.toObject());
    }
    return r;
}

bool hhmmOuVazio(const QString& t) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}:\d{2})?$)"));
    return re.match(t).hasMatch();
}

// Runs every reader on one body; gives what went wrong, or nothing.
QString lerComTodos(const QByteArray& corpo) {
    const QList<std::pair<Forma, QString>> listagens{
        {Forma::Itens, "live"}, {Forma::Itens, "movie"}, {Forma::Itens, "series"}, {Forma::Categorias, {}}};
    for (const auto& [forma, kind] : listagens) {
        const auto qt = pelaQt(forma, kind, corpo);
        const auto nosso = LeitorListagem::ler(forma, kind, corpo);
        // Agreement on failure is checked before content, so past this line `nosso` holds a result
        // whenever `qt` does.
        if (nosso.ok() != qt.has_value()) return QStringLiteral("listing %1: fails in only one reader").arg(kind);
        if (qt && (nosso.itens != qt->itens || nosso.categorias != qt->categorias))
            return QStringLiteral("listing %1: readers disagree").arg(kind);
    }
    const auto v = json::ler(corpo);
    if (!v) return {};  // the request itself fails: the operations give their failure value
    (void)VodInfo::deFilme(*v);
    (void)VodInfo::deSerie(*v);
    if (v->isObject()) {
        const auto ts = Gateway::lerTemporadas(v->toObject());
        for (qsizetype i = 0; i < ts.size(); ++i) {
            if (ts[i].episodes.isEmpty()) return QStringLiteral("an empty season");
            // Numbers must rise strictly, except that season 0 goes at the end: 1, 2, 0 passes, 1,
            // 1 breaks the order, and 0, 1 is caught by the next check because 0 is not last.
            if (i > 0 && ts[i].number != 0 && ts[i].number <= ts[i - 1].number) return QStringLiteral("season order");
            if (ts[i].number == 0 && i != ts.size() - 1) return QStringLiteral("specials not last");
            // Unlike seasons, episodes may share a number: 1, 2, 2 passes and 2, 1 does not.
            for (qsizetype e = 1; e < ts[i].episodes.size(); ++e)
                if (ts[i].episodes[e].episodeNum < ts[i].episodes[e - 1].episodeNum)
                    return QStringLiteral("episode order");
            for (const auto& e : ts[i].episodes)
                if (e.title.isEmpty()) return QStringLiteral("an episode without a title");
        }
    }
    // Both ways of reading the guide are tried on the same body; no guide at all is an accepted
    // answer, and only entries that are returned get checked.
    for (const bool dia : {false, true}) {
        if (const auto guia = Gateway::lerGuia(*v, dia)) {
            for (const EpgEntry& e : *guia) {
                if (!hhmmOuVazio(e.start) || !hhmmOuVazio(e.end)) return QStringLiteral("a time that is not HH:MM");
                const double p = e.progressAos(12 * 60);
                // Written as a negated range so that NaN fails too; `p < 0 || p > 1` is false for
                // NaN and would let it through.
                if (!(p >= 0 && p <= 1)) return QStringLiteral("progress out of range");
                (void)e.catchupStart();
            }
        }
    }
    return {};
}

const QList<QJsonValue> kOutrosTipos{QJsonValue(),
                                     QJsonValue(true),
                                     QJsonValue(1e300),
                                     QJsonValue(-7.5),
                                     QJsonValue(qint64(9007199254740993)),
                                     QJsonValue(QStringLiteral("x")),
                                     QJsonValue(QString()),
                                     QJsonArray{},
                                     QJsonObject{}};

}  // namespace

class PaineisTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this first, and a skip here skips every test of the class, so the others
    // needn't check for the folder.
    void initTestCase() { EXIGIR_PAINEIS(); }

    void todos_data() {
        QTest::addColumn<QString>("ficheiro");
        for (const QString& f : QDir(pastaPaineis()).entryList({"*.json"}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(f)) << f;
    }

    // The answer as it is.
    void todos() {
        QFETCH(QString, ficheiro);
        const QByteArray corpo = lerPainel(ficheiro);
        // lerComTodos finds nothing wrong with a body that both readers reject, so without this
        // line a damaged fixture would pass with hardly anything checked.
        QVERIFY(json::ler(corpo));
        const QString erro = lerComTodos(corpo);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }

    // Every value at every level replaced by one of each other type.
    void tiposErradosEmTodosOsNiveis_data() { todos_data(); }
    void tiposErradosEmTodosOsNiveis() {
        QFETCH(QString, ficheiro);
        const QJsonValue original = *json::ler(lerPainel(ficheiro));
        QList<Caminho> todos;
        caminhos(original, {}, todos);
        // Each body starts again from the original, so it has exactly one wrong value. The cost is
        // paths times nine: the four paths of {"a":[1,2]} make 36 bodies.
        for (const Caminho& c : todos) {
            for (const QJsonValue& novo : kOutrosTipos) {
                // Turned back into bytes because the listing reader parses the text itself.
                const QByteArray corpo = json::valorCompacto(substituir(original, c, 0, novo));
                const QString erro = lerComTodos(corpo);
                QVERIFY2(erro.isEmpty(),
                         qPrintable(erro + QStringLiteral(" in ") + QString::fromUtf8(corpo.left(300))));
            }
        }
    }

    // Cut short anywhere, and with bytes that are not UTF-8.
    void cortadosEInvalidos_data() { todos_data(); }
    void cortadosEInvalidos() {
        QFETCH(QString, ficheiro);
        const QByteArray corpo = lerPainel(ficheiro);
        // The step spreads the cuts over the file: 970 bytes are cut every 10, at 0, 10 and so on
        // to 960, while under 194 bytes every length is tried. The minimum of 1 keeps the loop
        // moving when the division gives 0. The first cut is the empty body.
        for (qsizetype n = 0; n < corpo.size(); n += qMax<qsizetype>(1, corpo.size() / 97)) {
            const QString erro = lerComTodos(corpo.left(n));
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        }
        // Three kinds of bad UTF-8: a byte that occurs in no sequence, a two-byte lead without its
        // continuation, and an encoded surrogate (U+D800).
        for (const QByteArray& mau : {QByteArray("\xff"), QByteArray("\xc3"), QByteArray("\xed\xa0\x80")}) {
            QByteArray c = corpo;
            // The bytes go right after the first quote past the middle: inside a string if that
            // quote opens one, between tokens if it closes one. With no quote there, the body is
            // read unchanged.
            const qsizetype aspa = c.indexOf('"', c.size() / 2);
            if (aspa > 0) c.insert(aspa + 1, mau);
            const QString erro = lerComTodos(c);
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        }
    }

    // Through the network too, for the operations that read whole answers.
    void pelosPedidos() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        for (const QString& f : QDir(pastaPaineis()).entryList({"*.json"}, QDir::Files, QDir::Name)) {
            const QByteArray corpo = lerPainel(f);
            // The same body answers whatever is asked, so each operation also meets answers meant
            // for others. The four calls that follow are only required to end; their results are
            // dropped.
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
            (void)esperar(Gateway::nowNext(f));
            (void)esperar(Gateway::dayEpg(f));
            (void)esperar(Gateway::vodInfo(f));
            (void)esperar(Gateway::seriesInfo(f));
            const bool objeto = json::ler(corpo)->isObject();
            const auto temporadas = esperar(Gateway::temporadas(f));
            // Seasons succeed exactly when the top of the answer is an object; an array is a
            // failure here, not an empty list.
            QVERIFY2(temporadas.ok() == objeto, qPrintable(f));
            const bool lista = json::ler(corpo)->isArray();
            const auto itens = esperar(Gateway::items(QStringLiteral("live"), QStringLiteral("*")));
            QVERIFY2(itens.ok(), qPrintable(f));
            // An answer that is not a list still succeeds, with no items, the same rule pelaQt
            // applies.
            QVERIFY(lista || itens->isEmpty());
            const auto cats = esperar(Gateway::categories(QStringLiteral("movie")));
            QVERIFY2(cats.ok(), qPrintable(f));
            // The "all" entry comes first even when the answer lists no categories, so first() has
            // something to give for each file.
            QCOMPARE(cats->first(), XtCat::todos());
        }
    }
};

QTEST_MAIN(PaineisTest)
#include "paineis_test.moc"
