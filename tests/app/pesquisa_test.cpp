// The search page: name matching (lower case, no accent folding, 40 per
// group), the body's states as listings arrive and the viewer types, a
// failing listing, and what a click opens.
#include "ambiente.h"
#include "base/navegacao.h"
#include "browse/indice_nomes.h"
#include "browse/search_screen_state.h"

using namespace velora;
using namespace velora::teste;

namespace {

// Only the name is set, and the order is kept, so a position in the result is the position in `n`
// that the index rows expect.
QList<XtItem> nomes(const QStringList& n) {
    QList<XtItem> r;
    for (const QString& s : n) {
        XtItem it;
        it.name = s;
        r << it;
    }
    return r;
}

// Call it after load(). A QVERIFY that fails in here leaves only this function; the calling test
// goes on.
void esperarCarga(SearchScreenState& s) {
    // Checked before spying: if loading has already ended, the signal will not come again and the
    // wait would run its full ten seconds.
    if (s.aCarregar()) {
        QSignalSpy fim(&s, &SearchScreenState::aCarregarChanged);
        QVERIFY(fim.wait(10000));
    }
    // The end of loading and the body's change are awaited separately, as a query typed meanwhile
    // may still be searching.
    QTRY_VERIFY(s.corpo() != QLatin1String("aCarregar"));
}

}  // namespace

class PesquisaTest : public QObject {
    Q_OBJECT
private slots:
    void indice_data() {
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QList<qint32>>("esperado");
        // Expected values are positions in this list. The last name holds a line break, to tell a
        // break inside a name from the border between two names.
        const QStringList base{"Apple TV", "banana", "Ação Total", "acao livre", "BANANAS", "Kanal\nDois"};
        QTest::newRow("maiusculas") << base << "BAN" << 40 << QList<qint32>{1, 4};
        // Only 3 matches: "Ação Total" in lower case is "ação total", which does not contain
        // "acao".
        QTest::newRow("sem dobrar acentos") << base << "acao" << 40 << QList<qint32>{3};
        QTest::newRow("com acento") << base << "AÇÃO" << 40 << QList<qint32>{2};
        // "banana" has three a's, yet 1 appears once.
        QTest::newRow("uma vez por nome") << base << "a" << 40 << QList<qint32>{0, 1, 2, 3, 4, 5};
        QTest::newRow("limite") << base << "a" << 2 << QList<qint32>{0, 1};
        // "Apple TV" is followed by "banana", so this query would match if names were simply
        // joined by line breaks; "tvbanana" below covers joining with nothing between.
        QTest::newRow("nao atravessa nomes") << base << "tv\nb" << 40 << QList<qint32>{};
        // The break inside "Kanal\nDois" is found by a space in the query.
        QTest::newRow("nome com quebra") << base << "kanal dois" << 40 << QList<qint32>{5};
        QTest::newRow("fim de um nome e inicio de outro") << base << "tvbanana" << 40 << QList<qint32>{};
        // An empty query finds nothing, although an empty text is contained in every name.
        QTest::newRow("vazia") << base << "" << 40 << QList<qint32>{};
        QTest::newRow("lista vazia") << QStringList{} << "a" << 40 << QList<qint32>{};
    }
    void indice() {
        QFETCH(QStringList, lista);
        QFETCH(QString, consulta);
        QFETCH(int, limite);
        QFETCH(QList<qint32>, esperado);
        QCOMPARE(IndiceNomes(nomes(lista)).procurar(consulta, limite), esperado);
    }

    // Typed while loading: the indicator stays, then the results show at once.
    // Blanks are trimmed; nothing found shows the query between typographic
    // quotes; each group stops at 40.
    void estadosDoCorpo() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        SearchScreenState s;
        s.setTexto(QStringLiteral("  generalistas 1  "));
        s.load();
        // No event loop has run since load(), so the answers cannot have been handled yet; the
        // query is already trimmed all the same.
        QCOMPARE(s.corpo(), QStringLiteral("aCarregar"));
        QCOMPARE(s.consulta(), QStringLiteral("generalistas 1"));
        esperarCarga(s);
        QTRY_COMPARE(s.corpo(), QStringLiteral("resultados"));
        QVERIFY(s.canais()->count() > 0);
        // The match ignores case, but the item keeps the name as the catalogue writes it.
        QCOMPARE(s.canais()->item(0)->name, QStringLiteral("Generalistas 1"));
        QCOMPARE(s.filmes()->count(), 0);

        // Blanks alone trim to an empty query, and the body changes at once, with no search to
        // wait for.
        s.setTexto(QStringLiteral("   "));
        QCOMPARE(s.corpo(), QStringLiteral("vazio"));
        QVERIFY(s.consulta().isEmpty());

        // (A worker done before its result is awaited answers at once.)
        QSignalSpy resultados(&s, &SearchScreenState::resultados);
        s.setTexto(QStringLiteral("zzqx"));
        // Waits for the signal rather than the body, so the checks below see the outcome of this
        // search. The spy was made after the first search and starts at 0.
        QTRY_COMPARE(resultados.count(), 1);
        QCOMPARE(s.corpo(), QStringLiteral("nada"));
        QCOMPARE(s.textoNada(), QStringLiteral("Nada encontrado para “zzqx”."));

        // "a" is in hundreds of films and series: those groups stop at 40; the
        // channels' own limit is separate.
        s.setTexto(QStringLiteral("a"));
        // The spy is not cleared, so the second search brings the total to 2.
        QTRY_COMPARE(resultados.count(), 2);
        QCOMPARE(s.filmes()->count(), int(SearchScreenState::kPorGrupo));
        QCOMPARE(s.series()->count(), int(SearchScreenState::kPorGrupo));
        int canaisComA = 0;
        // Adds one for each name holding an "a", however many it has, with lower case and no
        // accent folding as in the search. With 55 such channels 40 are expected, with 12 all 12.
        for (const auto& c : a.sim->catalogo().canais()) canaisComA += c.nome.toLower().contains(u'a');
        QCOMPARE(s.canais()->count(), qMin(canaisComA, int(SearchScreenState::kPorGrupo)));
    }

    // A listing that fails is empty; the others still answer.
    void listagemQueFalha() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Only the film listing is scripted to fail; returning nothing leaves the other requests
        // to the simulator's own answers.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_vod_streams") return sim::Resposta{.status = 500, .corpo = "oops"};
            return std::nullopt;
        });
        SearchScreenState s;
        s.load();
        esperarCarga(s);
        // Made after loading and before typing, so the one result counted is that of the query
        // "a".
        QSignalSpy resultados(&s, &SearchScreenState::resultados);
        s.setTexto(QStringLiteral("a"));
        QTRY_COMPARE(resultados.count(), 1);
        // The same query fills the film group in estadosDoCorpo, so the empty group here comes
        // from the failed listing and not from the text.
        QCOMPARE(s.filmes()->count(), 0);
        QVERIFY(s.canais()->count() > 0);
        QVERIFY(s.series()->count() > 0);
    }

    // Needs no server or account: both functions are static and ask for the page by a signal
    // emitted before they return, so the counts are checked without waiting.
    void abrir() {
        XtItem canal;
        canal.kind = QStringLiteral("live");
        canal.id = QStringLiteral("1001");
        canal.name = QStringLiteral("Um");
        canal.setUrl(QStringLiteral("https://x/1001.ts"));
        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        SearchScreenState::openLive(canal);
        QCOMPARE(pagina.count(), 1);
        QCOMPARE(pagina.at(0).at(0).toString(), QStringLiteral("player"));
        const QVariantMap args = pagina.at(0).at(1).toMap();
        QCOMPARE(args.value("titulo").toString(), QStringLiteral("Um"));
        QCOMPARE(args.value("live").toBool(), true);
        // A live channel carries no resume id.
        QVERIFY(args.value("idRetoma").toString().isEmpty());
        // Without an address there is nothing to play, so openLive asks for no page and the count
        // stays at 1.
        canal.setUrl(QString());
        SearchScreenState::openLive(canal);
        QCOMPARE(pagina.count(), 1);

        // Copied after the address was cleared: openVod opens the detail page even for an item
        // without one.
        XtItem filme = canal;
        filme.kind = QStringLiteral("movie");
        SearchScreenState::openVod(filme);
        QCOMPARE(pagina.count(), 2);
        QCOMPARE(pagina.at(1).at(0).toString(), QStringLiteral("detalhe"));
        // The item travels as a map; rebuilt from it, it must equal the one sent.
        QCOMPARE(XtItem::deQml(pagina.at(1).at(1).toMap().value("item").toMap()), filme);
    }
};

QTEST_MAIN(PesquisaTest)
#include "pesquisa_test.moc"
