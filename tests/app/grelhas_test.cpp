// The poster grids: the order and filter of a catalogue list (the one list
// model), views computed off the interface thread and swapped in whole,
// favourites reaching their row, and the section's loads against the
// simulator (first listing, chips, the superseded answer, failures).
#include "ambiente.h"
#include "base/navegacao.h"
#include "browse/poster_section_state.h"
#include "lists/modelo_catalogo.h"
#include "images/cache_imagens.h"
#include "shell/arranque.h"
#include "stores/favorites.h"

#include <QAbstractItemModelTester>
#include <future>
#include <memory>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <condition_variable>
#include <mutex>

using namespace velora;
using namespace velora::teste;

namespace {

XtItem filme(const QString& nome, qint64 adicionado = 0, const QString& id = {}) {
    XtItem i;
    i.kind = QStringLiteral("movie");
    i.id = id.isEmpty() ? nome : id;
    i.name = nome;
    i.added = adicionado;
    return i;
}

// "Name@added" entries, separated by "|".
QList<XtItem> lista(const QString& descricao) {
    QList<XtItem> r;
    for (const QString& parte : descricao.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const auto campos = parte.split(QLatin1Char('@'));
        r << filme(campos[0], campos.value(1).toLongLong());
    }
    return r;
}

QString nomes(const ModeloCatalogo& m) {
    QStringList r;
    for (int i = 0; i < m.count(); ++i) r << m.item(i)->name;
    return r.join(QLatin1Char('|'));
}

void esperarInicio(PosterSectionState& s) {
    QSignalSpy iniciado(&s, &PosterSectionState::iniciado);
    s.iniciar();
    QVERIFY(iniciado.wait(5000));
}

}  // namespace

class GrelhasTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Arranque::registarModulosQml(); }

    // A name from the gateway is shown as written: markup in it is text, not
    // formatting (nor a picture fetched from wherever it points).
    void nomeComMarcacaoEmTexto_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("poster") << QStringLiteral("Poster");
        QTest::newRow("estação") << QStringLiteral("RadioTile");
    }
    void nomeComMarcacaoEmTexto() {
        QFETCH(QString, tipo);
        const QString nome = QStringLiteral("<b>Fim</b> <img src=\"https://127.0.0.1:9/x.png\">");
        QQmlEngine motor;
        motor.addImportPath(QStringLiteral("qrc:/"));
        CacheImagens::instalar(&motor);
        QQmlComponent componente(&motor);
        componente.setData(
            QStringLiteral("import QtQuick\nimport Velora.Browse\n%1 { width: 400; height: 600 }").arg(tipo).toUtf8(),
            QUrl());
        std::unique_ptr<QObject> tile(componente.create());
        QVERIFY2(tile, qPrintable(componente.errorString()));
        tile->setProperty("nome", nome);
        QQuickItem* rotulo = nullptr;
        for (auto* t : tile->findChildren<QQuickItem*>())
            if (t->inherits("QQuickText") && t->property("text").toString() == nome) rotulo = t;
        QVERIFY(rotulo);
        // As markup it would be the width of "Fim" and a picture; as text, of
        // every character.
        const QFontMetricsF medida(rotulo->property("font").value<QFont>());
        QVERIFY2(
            rotulo->property("contentWidth").toReal() > medida.horizontalAdvance(QStringLiteral("<b>Fim</b> <img")),
            qPrintable(rotulo->property("contentWidth").toString()));
    }

    // The three orders and the filter, with and without dates.
    void vista_data() {
        QTest::addColumn<QString>("itens");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("esperado");
        const QString datas = "B@200|A@0|C@300|D@100";
        QTest::newRow("novos: sem data no fim") << datas << "novos"
                                                << ""
                                                << "C|B|D|A";
        QTest::newRow("antigos: sem data primeiro") << datas << "antigos"
                                                    << ""
                                                    << "A|D|B|C";
        QTest::newRow("novos sem datas: ordem do gateway") << "B|A|C"
                                                           << "novos"
                                                           << ""
                                                           << "B|A|C";
        QTest::newRow("antigos sem datas: ordem do gateway") << "B|A|C"
                                                             << "antigos"
                                                             << ""
                                                             << "B|A|C";
        QTest::newRow("nome sem datas ordena") << "B|A|C"
                                               << "nome"
                                               << ""
                                               << "A|B|C";
        QTest::newRow("nome: maiúsculas ignoradas") << "Banana|apple"
                                                    << "nome"
                                                    << ""
                                                    << "apple|Banana";
        QTest::newRow("nome: acentos depois do z") << "Árvore|Zorro|avião"
                                                   << "nome"
                                                   << ""
                                                   << "avião|Zorro|Árvore";
        QTest::newRow("filtro em maiúsculas") << "The Matrix Reloaded|Matrioska"
                                              << "nome"
                                              << "MATRIX"
                                              << "The Matrix Reloaded";
        QTest::newRow("filtro com branco à frente") << "Matrix|The Matrix|Thematrix"
                                                    << "nome"
                                                    << " matrix"
                                                    << "The Matrix";
        QTest::newRow("filtro sem dobrar acentos") << "Ação|Acao total"
                                                   << "nome"
                                                   << "acao"
                                                   << "Acao total";
        QTest::newRow("filtro mantém a ordem") << datas << "novos"
                                               << "a"
                                               << "A";
        QTest::newRow("nada passa") << datas << "novos"
                                    << "zz"
                                    << "";
        QTest::newRow("filtro acentuado, nome em maiúsculas") << "ÁRVORE|Arvoredo|ÀRVORE"
                                                              << ""
                                                              << "árv"
                                                              << "ÁRVORE";
        QTest::newRow("filtro que se repete no nome") << "aab|ab|ba"
                                                      << ""
                                                      << "aab"
                                                      << "aab";
        QTest::newRow("nome com letras além do Latin-1") << "ĀRVORE|Ārvore|ŌRV"
                                                         << ""
                                                         << "ārv"
                                                         << "ĀRVORE|Ārvore";
        QTest::newRow("fora do plano básico") << "𝔄lfa|beta|𝔄ba"
                                              << "nome"
                                              << "𝔄"
                                              << "𝔄ba|𝔄lfa";
    }
    void vista() {
        QFETCH(QString, itens);
        QFETCH(QString, ordem);
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        ModeloCatalogo m;
        QVERIFY(esperar(m.mostrar(lista(itens), {ordem, filtro})));
        QCOMPARE(nomes(m), esperado);
        // Typing one more character narrows the view shown, in its order.
        if (!filtro.isEmpty()) {
            QVERIFY(esperar(m.mostrar(std::nullopt, {ordem, filtro.left(filtro.size() - 1)})));
            QVERIFY(esperar(m.mostrar(std::nullopt, {ordem, filtro})));
            QCOMPARE(nomes(m), esperado);
        }
    }

    // A large list is ordered on the worker, and the result equals the
    // computation on the spot; a request superseded before it ends is
    // dropped, and a new order keeps the list a load handed over.
    void listaGrandeNoTrabalhador() {
        QList<XtItem> grande;
        for (int i = 0; i < 3 * ModeloCatalogo::kLimiarFundo; ++i)
            grande << filme(QStringLiteral("Filme %1").arg((i * 7919) % 10007), i % 5 ? 1000 + (i * 31) % 977 : 0,
                            QString::number(i));
        const ConsultaCatalogo nome{QStringLiteral("nome"), QStringLiteral("1")};
        ModeloCatalogo m;
        m.substituir(lista("antes"));
        QSignalSpy reposto(&m, &QAbstractItemModel::modelReset);
        // The worker is held until the next request is made, so the first
        // cannot finish before it on a loaded machine.
        auto soltar = std::make_shared<std::promise<void>>();
        ModeloCatalogo::noTrabalhador([solto = soltar->get_future().share()] { solto.wait(); });
        auto primeira = m.mostrar(grande, {QStringLiteral("novos"), {}});
        // Still computing: the list shown has not moved.
        QCOMPARE(nomes(m), QStringLiteral("antes"));
        soltar->set_value();
        const bool segundaAplicada = esperar(m.mostrar(std::nullopt, nome));
        QVERIFY(segundaAplicada);
        QVERIFY(!esperar(std::move(primeira)));
        QCOMPARE(reposto.count(), 1);  // one reset, the newest request's
        QCOMPARE(m.itens().size(), grande.size());
        const QList<qint32> esperado = ModeloCatalogo::vista(grande, nome);
        QCOMPARE(m.count(), esperado.size());
        for (int linha : {0, 1, int(esperado.size()) / 2, int(esperado.size()) - 1})
            QCOMPARE(m.item(linha)->id, grande[esperado[linha]].id);
        // indiceDe gives rows of the view.
        QCOMPARE(m.indiceDe(grande[esperado[5]].id), 5);
        // substituir supersedes a view being computed (the worker held again
        // until the list is replaced).
        auto deNovo = std::make_shared<std::promise<void>>();
        ModeloCatalogo::noTrabalhador([solto = deNovo->get_future().share()] { solto.wait(); });
        auto terceira = m.mostrar(std::nullopt, {QStringLiteral("antigos"), {}});
        m.substituir(lista("depois"));
        deNovo->set_value();
        QVERIFY(!esperar(std::move(terceira)));
        QCOMPARE(nomes(m), QStringLiteral("depois"));
    }

    // A new order or filter of the same list keeps the delegates: no reset,
    // only the difference in length removed or inserted at the end, and the
    // rows both views have told their data changed. Qt's model tester checks
    // every signal against the rows the model reports.
    void novaVistaSemReposicao_data() {
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("mais comprida") << "nome"
                                       << "a"
                                       << "Ana|Bia|Caio|Dora";
        QTest::newRow("mais curta") << "nome"
                                    << "ca"
                                    << "Caio";
        QTest::newRow("vazia") << "novos"
                               << "zz"
                               << "";
        QTest::newRow("mesmo comprimento") << "novos"
                                           << "i"
                                           << "Caio|Bia";
        QTest::newRow("de volta à do gateway") << ""
                                               << ""
                                               << "Edu|Ana|Dora|Bia|Caio";
    }
    void novaVistaSemReposicao() {
        QFETCH(QString, ordem);
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        ModeloCatalogo m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(esperar(
            m.mostrar(lista("Edu@5|Ana@1|Dora@4|Bia@2|Caio@3"), {QStringLiteral("nome"), QStringLiteral("i")})));
        QCOMPARE(nomes(m), QStringLiteral("Bia|Caio"));
        QSignalSpy reposto(&m, &QAbstractItemModel::modelReset);
        QSignalSpy mudou(&m, &QAbstractItemModel::dataChanged);
        QVERIFY(esperar(m.mostrar(std::nullopt, {ordem, filtro})));
        QCOMPARE(nomes(m), esperado);
        QCOMPARE(reposto.count(), 0);
        QCOMPARE(m.rowCount(), esperado.isEmpty() ? 0 : int(esperado.count(QLatin1Char('|'))) + 1);
        if (!esperado.isEmpty()) QCOMPARE(mudou.count(), 1);
        // And back again, growing.
        QVERIFY(esperar(m.mostrar(std::nullopt, {QStringLiteral("nome"), QStringLiteral("i")})));
        QCOMPARE(nomes(m), QStringLiteral("Bia|Caio"));
        QCOMPARE(reposto.count(), 0);
    }

    // A large list's orders are sorted once: the same order chosen again, or a
    // filter under it, gives what a fresh computation gives.
    void ordensGuardadas() {
        QList<XtItem> grande;
        for (int i = 0; i < 2 * ModeloCatalogo::kLimiarFundo; ++i)
            grande << filme(QStringLiteral("Filme %1").arg((i * 7919) % 10007), i % 5 ? 1000 + (i * 31) % 977 : 0,
                            QString::number(i));
        ModeloCatalogo m;
        QVERIFY(esperar(m.mostrar(grande, {QStringLiteral("novos"), {}})));
        for (const char* ordem : {"nome", "antigos", "novos", "nome"}) {
            for (const QString& filtro : {QString(), QStringLiteral("12"), QStringLiteral("9")}) {
                const ConsultaCatalogo c{QString::fromLatin1(ordem), filtro};
                QVERIFY(esperar(m.mostrar(std::nullopt, c)));
                const QList<qint32> esperado = ModeloCatalogo::vista(grande, c);
                QCOMPARE(m.count(), esperado.size());
                for (int linha = 0; linha < m.count(); linha += 97)
                    QCOMPARE(m.item(linha)->id, grande[esperado[linha]].id);
            }
        }
    }

    // A list handed over whole while another still waits for its view gets
    // orders of its own, never the ones sorted for the list it replaced.
    void substituirNaoHerdaOrdens() {
        const auto gerar = [](int n, const QString& prefixo) {
            QList<XtItem> r;
            for (int i = 0; i < n; ++i)
                r << filme(prefixo + QString::number((i * 7919) % 10007), 1000 + i % 977, prefixo + QString::number(i));
            return r;
        };
        const QList<XtItem> grande = gerar(3 * ModeloCatalogo::kLimiarFundo, QStringLiteral("G"));
        const QList<XtItem> outra = gerar(2 * ModeloCatalogo::kLimiarFundo, QStringLiteral("O"));
        const ConsultaCatalogo nome{QStringLiteral("nome"), {}};
        for (int vez = 0; vez < 3; ++vez) {
            ModeloCatalogo m;
            auto pendente = m.mostrar(grande, nome);
            // The worker has sorted the waiting list; its view is not
            // applied yet (that needs the event loop), so it is still waiting.
            ModeloCatalogo::esperarTrabalhador();
            m.substituir(outra);
            (void)esperar(std::move(pendente));
            QVERIFY(esperar(m.mostrar(std::nullopt, nome)));
            const QList<qint32> esperado = ModeloCatalogo::vista(outra, nome);
            QCOMPARE(m.count(), esperado.size());
            for (int linha = 0; linha < m.count(); linha += 101) QCOMPARE(m.item(linha)->id, outra[esperado[linha]].id);
        }
    }

    // A favourite toggled reaches its row in the order shown, without a reset.
    void favoritoChegaALinha() {
        Ambiente a;
        ModeloCatalogo m;
        QVERIFY(esperar(m.mostrar(lista("B@1|A@3|C@2"), {QStringLiteral("novos"), {}})));
        QSignalSpy mudou(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy reposto(&m, &QAbstractItemModel::modelReset);
        esperar(Favorites::toggle(filme(QStringLiteral("C"))));
        QCOMPARE(mudou.count(), 1);
        QCOMPARE(mudou.first().at(0).value<QModelIndex>().row(), 1);
        QVERIFY(m.data(m.index(1), ModeloCatalogo::PapelFavorito).toBool());
        QCOMPARE(reposto.count(), 0);
        // The same id of another kind is another item.
        XtItem serie = filme(QStringLiteral("C"));
        serie.kind = QStringLiteral("series");
        esperar(Favorites::toggle(serie));
        QCOMPARE(mudou.count(), 1);
    }

    // A fresh section: "Todos", "Mais recentes", no filter; the first listing
    // asks for the whole kind and shows it newest first.
    void secaoNova() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        PosterSectionState s;
        s.setTipo(QStringLiteral("movie"));
        QVERIFY(s.aCarregar());
        esperarInicio(s);
        QCOMPARE(s.categoria(), QStringLiteral("*"));
        QCOMPARE(s.rotuloOrdem(), QStringLiteral("Mais recentes"));
        QCOMPARE(s.filtro(), QString());
        QCOMPARE(s.listaCategorias().first().name, QStringLiteral("Todos"));
        QVERIFY(!s.aCarregar());
        const auto listagens = a.pedidos(QStringLiteral("/api/v1/xt"));
        QCOMPARE(listagens.last().parametro("action"), QStringLiteral("get_vod_streams"));
        QVERIFY(!listagens.last().query.contains(QStringLiteral("category_id")));
        const auto* m = s.lista();
        QVERIFY(m->count() > 100);
        for (int i = 1; i < m->count(); ++i) QVERIFY(m->item(i - 1)->added >= m->item(i)->added);
        QCOMPARE(m->item(m->count() - 1)->added, 0);
    }

    // Order and filter re-sort the loaded list without fetching; a chip (the
    // same one too) fetches again, showing the indicator meanwhile, and the
    // new list arrives sorted and filtered the same way.
    void ordemFiltroEChips() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        PosterSectionState s;
        s.setTipo(QStringLiteral("movie"));
        esperarInicio(s);
        const qsizetype pedidos = a.pedidos(QStringLiteral("/api/v1/xt")).size();
        QSignalSpy vista(&s, &PosterSectionState::vistaAtualizada);
        s.setOrdem(QStringLiteral("nome"));
        QTRY_COMPARE(vista.count(), 1);
        QCOMPARE(s.rotuloOrdem(), QStringLiteral("Nome (A-Z)"));
        for (int i = 1; i < s.lista()->count(); ++i)
            QVERIFY(s.lista()->item(i - 1)->name.toLower() <= s.lista()->item(i)->name.toLower());
        const QString alvo = s.lista()->item(3)->name.split(QLatin1Char(' ')).last().toUpper();
        s.setFiltro(alvo);
        QTRY_COMPARE(vista.count(), 2);
        QVERIFY(s.lista()->count() > 0);
        for (int i = 0; i < s.lista()->count(); ++i)
            QVERIFY(s.lista()->item(i)->name.toLower().contains(alvo.toLower()));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).size(), pedidos);

        QSignalSpy carregado(&s, &PosterSectionState::carregado);
        s.escolherCategoria(QStringLiteral("*"));
        QVERIFY(s.aCarregar());
        QVERIFY(carregado.wait(5000));
        QVERIFY(!s.aCarregar());
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).size(), pedidos + 1);
        QCOMPARE(s.filtro(), alvo);
        QVERIFY(s.lista()->count() > 0);
        for (int i = 0; i < s.lista()->count(); ++i)
            QVERIFY(s.lista()->item(i)->name.toLower().contains(alvo.toLower()));

        // Without a filter, another chip's list arrives in the order chosen.
        s.setFiltro({});
        QTRY_COMPARE(vista.count(), 3);
        const XtCat cat = s.listaCategorias().at(2);
        s.escolherCategoria(cat.id);
        QVERIFY(carregado.wait(5000));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().parametro("category_id"), cat.id);
        QVERIFY(s.lista()->count() > 1);
        for (int i = 1; i < s.lista()->count(); ++i)
            QVERIFY(s.lista()->item(i - 1)->name.toLower() <= s.lista()->item(i)->name.toLower());
    }

    // Two chips clicked quickly: the grid shows the active chip's list even
    // when the first chip's answer comes last.
    void listaDoChipAtivoGanha() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        PosterSectionState s;
        s.setTipo(QStringLiteral("series"));
        esperarInicio(s);
        const QString catA = s.listaCategorias().at(1).id, catB = s.listaCategorias().at(2).id;
        auto comporta = std::make_shared<Comporta>();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       [comporta, catA](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                           if (p.parametro("action") == "get_series" && p.parametro("category_id") == catA)
                               comporta->esperar();
                           return std::nullopt;
                       });
        QSignalSpy carregado(&s, &PosterSectionState::carregado);
        s.escolherCategoria(catA);
        s.escolherCategoria(catB);
        QVERIFY(carregado.wait(5000));
        const QString primeiroB = s.lista()->item(0)->id;
        const int nB = s.lista()->count();
        comporta->abrir();
        QTRY_COMPARE(carregado.count(), 2);  // A's answer came, and was dropped
        QCOMPARE(s.categoria(), catB);
        QCOMPARE(s.lista()->count(), nB);
        QCOMPARE(s.lista()->item(0)->id, primeiroB);
        QVERIFY(!s.aCarregar());
    }

    // A failed listing keeps the indicator until a chip is clicked; a failed
    // category listing keeps it for good, with no chips; an empty category
    // shows an empty grid.
    void falhasEVazios() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        {
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                if (p.parametro("action") == "get_vod_categories") return sim::Resposta{.status = 500};
                return std::nullopt;
            });
            PosterSectionState s;
            s.setTipo(QStringLiteral("movie"));
            esperarInicio(s);
            QVERIFY(s.aCarregar());
            QVERIFY(s.categorias().isEmpty());
            a.sim->limparRoteiros();
        }
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_vod_streams" && p.parametro("category_id").isEmpty())
                return sim::Resposta::json(200, "not json");
            if (p.parametro("action") == "get_vod_streams" && p.parametro("category_id") == "999")
                return sim::Resposta::json(200, "[]");
            return std::nullopt;
        });
        PosterSectionState s;
        s.setTipo(QStringLiteral("movie"));
        esperarInicio(s);
        QVERIFY(s.aCarregar());
        QCOMPARE(s.lista()->count(), 0);
        QSignalSpy carregado(&s, &PosterSectionState::carregado);
        s.escolherCategoria(s.listaCategorias().at(1).id);
        QVERIFY(carregado.wait(5000));
        QVERIFY(!s.aCarregar());
        QVERIFY(s.lista()->count() > 0);
        s.escolherCategoria(QStringLiteral("999"));
        QVERIFY(carregado.wait(5000));
        QVERIFY(!s.aCarregar());
        QCOMPARE(s.lista()->count(), 0);
    }

    // A poster click pushes the detail page with the item shown at that row.
    void abrirEmpurraODetalhe() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        PosterSectionState s;
        s.setTipo(QStringLiteral("movie"));
        esperarInicio(s);
        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        s.open(2);
        QCOMPARE(pagina.count(), 1);
        QCOMPARE(pagina.first().at(0).toString(), QStringLiteral("detalhe"));
        QCOMPARE(pagina.first().at(1).toMap().value("item").toMap(), s.lista()->item(2)->paraQml());
        s.open(-1);
        s.open(s.lista()->count());
        QCOMPARE(pagina.count(), 1);
    }
};

QTEST_MAIN(GrelhasTest)
#include "grelhas_test.moc"
