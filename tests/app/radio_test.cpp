// The radio section: its stations and header, playing one, and a service
// whose category listing fails.
#include "ambiente.h"
#include "base/navegacao.h"
#include "browse/radio_section_state.h"

using namespace velora;
using namespace velora::teste;

// Drives RadioSectionState against the simulated service held by Ambiente, with a fresh
// environment and token in each test. The spy on carregado is attached before iniciar is called,
// and the station counts are compared only after that signal has arrived. Playback is seen from
// outside, through the empurrarPedido signal of the shared Navegacao.
class RadioTest : public QObject {
    Q_OBJECT
private slots:
    void estacoesETocar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        RadioSectionState r;
        QCOMPARE(r.contagem(), QStringLiteral("0 estações"));
        QVERIFY(r.aCarregar());
        QSignalSpy carregado(&r, &RadioSectionState::carregado);
        r.iniciar();
        QVERIFY(carregado.wait(5000));
        QVERIFY(!r.aCarregar());
        int radios = 0;
        // The radio flag adds 0 or 1, so the expected total follows the simulator's catalogue
        // instead of a fixed number.
        for (const auto& c : a.sim->catalogo().canais()) radios += c.radio;
        QCOMPARE(r.estacoes()->count(), radios);  // each station once, even one listed twice
        QCOMPARE(r.contagem(), QString::number(radios) + QStringLiteral(" estações"));

        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        r.tocar(0);
        QCOMPARE(pagina.count(), 1);
        const XtItem* e = r.estacoes()->item(0);
        const QVariantMap args = pagina.at(0).at(1).toMap();
        QCOMPARE(pagina.at(0).at(0).toString(), QStringLiteral("player"));
        QCOMPARE(args.value("titulo").toString(), e->name);
        QCOMPARE(args.value("url").toString(), e->url());
        QCOMPARE(args.value("live").toBool(), false);
        QCOMPARE(args.value("idRetoma").toString(), e->id);

        // A station without an address does nothing.
        XtItem semUrl = *e;
        // Changes a copy, so the station in the list keeps its address. The count stays at 1 from
        // the earlier tocar, which shows play pushed no page.
        semUrl.setUrl(QString());
        RadioSectionState::play(semUrl);
        QCOMPARE(pagina.count(), 1);
    }

    void falhaMantemOIndicador_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("categorias");
        QTest::addColumn<bool>("aCarregar");
        // Here carregado still arrives but aCarregar stays true, so the signal alone does not mean
        // the listing succeeded. The next row is a valid answer with no radio category: loading
        // ends with zero stations.
        QTest::newRow("lista de categorias falha") << 500 << QByteArray("oops") << true;
        QTest::newRow("sem categorias de radio")
            << 200 << QByteArray(R"([{"category_id":"1","category_name":"Filmes"}])") << false;
    }
    void falhaMantemOIndicador() {
        QFETCH(int, status);
        QFETCH(QByteArray, categorias);
        QFETCH(bool, aCarregar);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       [status, categorias](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                           // Scripts only the category action; other requests on this path get no
                           // scripted answer from the lambda.
                           if (p.parametro("action") == "get_live_categories")
                               return sim::Resposta{.status = status, .corpo = categorias};
                           return std::nullopt;
                       });
        RadioSectionState r;
        QSignalSpy carregado(&r, &RadioSectionState::carregado);
        r.iniciar();
        QVERIFY(carregado.wait(5000));
        QCOMPARE(r.aCarregar(), aCarregar);
        QCOMPARE(r.estacoes()->count(), 0);
        QCOMPARE(r.contagem(), QStringLiteral("0 estações"));
    }
};

QTEST_MAIN(RadioTest)
#include "radio_test.moc"
