// The live TV section, the stage's programmes and the guide section: start-up
// selection, categories and favourites, stale answers (guides of channels no
// longer selected, lists of chips no longer active, programme lines of rows
// given another channel), the stage switch, replay, the chip row's arrows, and
// the queue of now-on-air requests.
#include "ambiente.h"

#include <QScopeGuard>
#include "base/navegacao.h"
#include "components/chips_row_state.h"
#include "components/pulse_state.h"
#include "home/channel_row_state.h"
#include "home/direto_state.h"
#include "home/fila_agora.h"
#include "home/guide_section_state.h"
#include "home/minuto.h"
#include "home/modelo_guia.h"
#include "base/relogio.h"
#include "home/programas_palco.h"
#include "player/palco.h"
#include "stores/favorites.h"
#include "stores/ultimo_canal.h"

#include <QNetworkReply>
#include <condition_variable>
#include <mutex>

using namespace velora;
using namespace velora::teste;

namespace {

// Counts the app's finished requests whose address contains a text: once it
// moves, whatever awaited that answer has run (the reply's finished signal
// resumes the awaiting coroutines before it returns).
class Respostas : public QObject {
public:
    explicit Respostas(QString contem) : contem_(std::move(contem)) {
        connect(Rede::gestor(), &QNetworkAccessManager::finished, this, [this](QNetworkReply* r) {
            if (r->url().toString(QUrl::FullyEncoded).contains(contem_)) ++n;
        });
    }
    int n = 0;

private:
    QString contem_;
};

// The simulator's live channels (no radios) of a category ("" for all).
QList<sim::Catalogo::Canal> canaisSim(Ambiente& a, const QString& categoria = {}) {
    QList<sim::Catalogo::Canal> r;
    for (const auto& c : a.sim->catalogo().canais())
        if (!c.radio && (categoria.isEmpty() || c.categoria == categoria)) r << c;
    return r;
}

void esperarInicio(DiretoState& d) {
    QSignalSpy iniciado(&d, &DiretoState::iniciado);
    d.iniciar();
    QVERIFY(iniciado.wait(5000));
}

EpgEntry programa(const QString& titulo, bool agora) {
    EpgEntry e;
    e.title = titulo;
    e.nowPlaying = agora;
    return e;
}

}  // namespace

class DiretoTest : public QObject {
    Q_OBJECT
private slots:
    // Start-up: the recorded last channel when the list holds it, else the
    // first; either way it is previewed ("stage-" + id) and its guide arrives.
    void arranqueEscolheOUltimoOuOPrimeiro_data() {
        QTest::addColumn<QString>("ultimo");  // "" none, "?" one that no longer exists
        QTest::addColumn<int>("esperado");    // index in "Todos"
        QTest::newRow("sem registo") << "" << 0;
        QTest::newRow("registado") << "1005" << 4;
        QTest::newRow("ja nao existe") << "?" << 0;
    }
    void arranqueEscolheOUltimoOuOPrimeiro() {
        QFETCH(QString, ultimo);
        QFETCH(int, esperado);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        if (!ultimo.isEmpty()) UltimoCanal::guardar(ultimo == QLatin1String("?") ? QStringLiteral("999999") : ultimo);
        DiretoState d;
        esperarInicio(d);
        QCOMPARE(d.categorias().first().toMap().value("nome").toString(), QStringLiteral("Todos"));
        QVERIFY(!d.aCarregar());
        const QString id = QString::number(canaisSim(a).at(esperado).id);
        QCOMPARE(d.escolhidoId(), id);
        QCOMPARE(d.linhaEscolhida(), esperado);
        QCOMPARE(d.chavePalco(), "stage-" + id);
        QCOMPARE(*UltimoCanal::id(), id);
        // "Todos" is every live entry, the radio stations too.
        QCOMPARE(d.contagem(), QString::number(a.sim->catalogo().canais().size()) + " canais");
        QTRY_VERIFY(!d.guiaEntradas().isEmpty());
    }

    // A category holding the current channel keeps it (and its player); one
    // that does not selects and previews its first channel; an empty one
    // leaves the stage as it was.
    void categoriasMantemOuTrocamOCanal() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        const auto todos = canaisSim(a);
        UltimoCanal::guardar(QString::number(todos.at(1).id));
        DiretoState d;
        esperarInicio(d);
        const QString atual = d.escolhidoId();
        QSignalSpy palco(&d, &DiretoState::noPalcoChanged);

        d.escolherCategoria(todos.at(1).categoria);
        QTRY_VERIFY(!d.aCarregar());
        QCOMPARE(d.escolhidoId(), atual);
        QCOMPARE(palco.count(), 0);  // same identity: the same player plays on

        const QString outra = todos.at(2).categoria;
        QSignalSpy carregado(&d, &DiretoState::carregado);
        d.escolherCategoria(outra);
        QVERIFY(carregado.wait(5000));
        // The stage takes the channel once the rows have been drawn.
        QTRY_COMPARE(d.escolhidoId(), QString::number(canaisSim(a, outra).first().id));
        QCOMPARE(d.chavePalco(), "stage-" + d.escolhidoId());

        // A channel the viewer picks before that keeps the stage, and is not
        // selected a second time.
        QSignalSpy automatica(&d, &DiretoState::escolhaAutomaticaFeita);
        d.escolherCategoria(todos.at(1).categoria);
        QVERIFY(carregado.wait(5000));
        QVERIFY(d.lista()->count() > 1);
        d.selecionar(d.lista()->count() - 1);
        const QString escolhido = d.escolhidoId();
        QSignalSpy reescolhido(&d, &DiretoState::escolhidoChanged);
        QVERIFY(automatica.wait(5000));
        QCOMPARE(reescolhido.count(), 0);
        QCOMPARE(d.escolhidoId(), escolhido);
        QCOMPARE(d.chavePalco(), "stage-" + escolhido);

        const QString antes = d.escolhidoId();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_live_streams") return sim::Resposta::json(200, "[]");
            return std::nullopt;
        });
        d.escolherCategoria(todos.at(3).categoria);
        QVERIFY(carregado.wait(5000));
        QCOMPARE(d.contagem(), QStringLiteral("0 canais"));
        QCOMPARE(d.escolhidoId(), antes);
        QCOMPARE(d.chavePalco(), "stage-" + antes);
    }

    // Favourites mode reads the favourites afresh, loads nothing and keeps the
    // stage; with none it shows "0 favoritos" and an empty list.
    void favoritosSemELiosRecarregar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        DiretoState d;
        esperarInicio(d);
        const QString atual = d.escolhidoId();
        const int pedidosAntes = a.pedidos("/api/v1/xt").size();
        d.escolherFavoritos();
        QVERIFY(d.soFavoritos());
        QCOMPARE(d.contagem(), QStringLiteral("0 favoritos"));
        QCOMPARE(d.lista()->count(), 0);
        QCOMPARE(d.escolhidoId(), atual);
        QCOMPARE(d.linhaEscolhida(), -1);

        esperar(Favorites::toggle(*d.escolhidoItem()));
        QCOMPARE(d.contagem(), QStringLiteral("1 favoritos"));
        QCOMPARE(d.lista()->count(), 1);
        QCOMPARE(d.linhaEscolhida(), 0);
        // No channel list was asked for: a request is open from the moment
        // it is made, and the ones already answered are in the log.
        QCOMPARE(pedidosAbertos(a.sim->urlBase() + QStringLiteral("/api/v1/xt?action=get_live_streams")), 0);
        for (const auto& p : a.pedidos("/api/v1/xt").mid(pedidosAntes))
            QCOMPARE(p.parametro("action"), QStringLiteral("get_simple_data_table"));
    }

    // A then B before A's guide arrives: B's guide only, never A's.
    void guiaDeUmCanalJaNaoEscolhidoEDescartado() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        DiretoState d;
        esperarInicio(d);
        QTRY_VERIFY(!d.guiaEntradas().isEmpty());
        const auto todos = canaisSim(a);
        const QString idA = QString::number(todos.at(6).id), idB = QString::number(todos.at(7).id);
        auto comporta = std::make_shared<Comporta>();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       [comporta, idA](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                           if (p.parametro("action") == "get_simple_data_table" && p.parametro("stream_id") == idA) {
                               comporta->esperar();
                               return sim::Resposta::json(
                                   200, R"({"epg_listings":[{"title":"De A","start":"2024-05-01 10:00:00"}]})");
                           }
                           return std::nullopt;
                       });
        Respostas deA(QStringLiteral("stream_id=") + idA);
        d.selecionar(6);
        QVERIFY(d.guiaEntradas().isEmpty());
        d.selecionar(7);
        QTRY_VERIFY(!d.guiaEntradas().isEmpty());
        const auto deB = d.guiaEntradas();
        comporta->abrir();
        QTRY_COMPARE(deA.n, 1);
        QCOMPARE(d.escolhidoId(), idB);
        QCOMPARE(d.guiaEntradas(), deB);
        QCOMPARE(*UltimoCanal::id(), idB);
    }

    // Two chips clicked quickly: the list shown is the active chip's, even
    // when the first chip's answer comes last.
    void listaDoChipAtivoGanha() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        DiretoState d;
        esperarInicio(d);
        const auto todos = canaisSim(a);
        const QString catA = todos.at(1).categoria, catB = todos.at(2).categoria;
        auto comporta = std::make_shared<Comporta>();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       [comporta, catA](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                           if (p.parametro("action") == "get_live_streams" && p.parametro("category_id") == catA)
                               comporta->esperar();
                           return std::nullopt;
                       });
        QSignalSpy carregado(&d, &DiretoState::carregado);
        d.escolherCategoria(catA);
        d.escolherCategoria(catB);
        QVERIFY(carregado.wait(5000));
        QCOMPARE(d.lista()->count(), canaisSim(a, catB).size());
        comporta->abrir();
        QTRY_COMPARE(carregado.count(), 2);  // A's answer came, and was dropped
        QCOMPARE(d.categoria(), catB);
        QCOMPARE(d.lista()->item(0)->id, QString::number(canaisSim(a, catB).first().id));
        QVERIFY(!d.aCarregar());
    }

    // Failures: categories that fail leave only the favourites chip and the
    // progress indicator; a failed channel list keeps the indicator.
    void falhasDeixamOIndicador_data() {
        QTest::addColumn<QString>("acao");
        QTest::newRow("categorias") << "get_live_categories";
        QTest::newRow("canais") << "get_live_streams";
    }
    void falhasDeixamOIndicador() {
        QFETCH(QString, acao);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [acao](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == acao) return sim::Resposta{.status = 500, .corpo = "oops"};
            return std::nullopt;
        });
        DiretoState d;
        esperarInicio(d);
        QVERIFY(d.aCarregar());
        QVERIFY(d.escolhidoId().isEmpty());
        QCOMPARE(d.categorias().isEmpty(), acao == QLatin1String("get_live_categories"));
    }

    // Categories that fail give up the channel list asked for beside them:
    // its request is aborted while the simulator still holds it.
    void categoriasFalhadasCancelamALista() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto comporta = std::make_shared<Comporta>();
        // The simulator holds its copy: opened here, whatever way the test ends,
        // so the simulator can stop.
        const auto abrirNoFim = qScopeGuard([comporta] { comporta->abrir(); });
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [comporta](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_live_categories") return sim::Resposta{.status = 500, .corpo = "oops"};
            if (p.parametro("action") == "get_live_streams") comporta->esperar();
            return std::nullopt;
        });
        DiretoState d;
        esperarInicio(d);
        QCOMPARE(pedidosAbertos(a.sim->urlBase() + QStringLiteral("/api/v1/xt?action=get_live_streams")), 0);
        QVERIFY(d.aCarregar());
    }

    // A first list that arrives after the viewer left "Direto", or while a
    // full-window player is open, selects its channel without a preview.
    void listaTardiaSemPreviaForaDoDireto_data() {
        QTest::addColumn<QString>("onde");
        QTest::newRow("outra seccao") << "seccao";
        QTest::newRow("leitor inteiro") << "leitor";
        QTest::newRow("no direto") << "";
    }
    void listaTardiaSemPreviaForaDoDireto() {
        QFETCH(QString, onde);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto comporta = std::make_shared<Comporta>();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [comporta](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_live_streams") comporta->esperar();
            return std::nullopt;
        });
        DiretoState d;
        QSignalSpy automatica(&d, &DiretoState::escolhaAutomaticaFeita);
        d.iniciar();
        if (onde == QLatin1String("seccao")) Palco::setDiretoVisivel(false);
        if (onde == QLatin1String("leitor")) Palco::leitorInteiroAberto();
        comporta->abrir();
        QVERIFY(automatica.wait(5000));
        QCOMPARE(d.escolhidoId(), QString::number(canaisSim(a).first().id));
        QCOMPARE(d.chavePalco().isEmpty(), !onde.isEmpty());
        // Back in the section, or the player closed: the viewer starts it.
        Palco::setDiretoVisivel(true);
        if (onde == QLatin1String("leitor")) Palco::leitorInteiroFechado();
        QVERIFY(Palco::previaPermitida());
        d.verAgora();
        QCOMPARE(d.chavePalco(), "stage-" + d.escolhidoId());
    }

    // The minute tick moves the guide's rows in place (a scrolled guide stays
    // where it is): a programme that ends while shown becomes replayable in
    // the guide section, and the stage's sheet keeps its rows.
    void minutoAtualizaOGuiaNoLugar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        GuideSectionState g;
        QSignalSpy carregado(&g, &GuideSectionState::carregado);
        g.iniciar();
        QVERIFY(carregado.wait(5000));
        g.selecionar(3);  // an archived channel
        QVERIFY(canaisSim(a).at(3).arquivo);
        QTRY_VERIFY(!g.aCarregarGuia());
        const auto& guia = g.guiaEntradas();
        int agora = -1;
        for (int i = 0; i < guia.size() && agora < 0; ++i)
            if (!guia[i].isPast() && guia[i].stopTs > 0) agora = i;
        QVERIFY(agora >= 0);
        QVERIFY(!g.guia()->index(agora).data(ModeloGuia::PapelPodeRever).toBool());

        DiretoState d;
        esperarInicio(d);
        QTRY_VERIFY(d.guia()->count() > 0);

        QSignalSpy resetGuia(g.guia(), &QAbstractItemModel::modelReset);
        QSignalSpy mudouGuia(g.guia(), &QAbstractItemModel::dataChanged);
        QSignalSpy resetFolha(d.guia(), &QAbstractItemModel::modelReset);
        const qint64 fim = guia[agora].stopTs;
        Relogio::fonte = [fim] { return fim + 60; };
        emit Minuto::instancia()->passou();
        QCOMPARE(resetGuia.count(), 0);
        QCOMPARE(resetFolha.count(), 0);
        QVERIFY(mudouGuia.count() >= 1);
        QVERIFY(g.guia()->index(agora).data(ModeloGuia::PapelPodeRever).toBool());
    }

    // The stage's buttons and the stage switch.
    void botoesDoPalcoEDesligar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        DiretoState d;
        esperarInicio(d);
        const QString id = d.escolhidoId();
        d.parar();
        QVERIFY(d.chavePalco().isEmpty());
        QCOMPARE(d.escolhidoId(), id);  // the stage still shows the channel
        UltimoCanal::guardar(QStringLiteral("1"));
        // Without a playing view, "Ecra inteiro" starts the preview (and records the channel).
        d.ecraInteiro();
        QCOMPARE(d.chavePalco(), "stage-" + id);
        QCOMPARE(*UltimoCanal::id(), id);
        Palco::desligar();
        QTRY_VERIFY(d.chavePalco().isEmpty());
        d.verAgora();
        QCOMPARE(d.chavePalco(), "stage-" + id);
        // ↓ and ↑ move the selection; the preview follows.
        d.mover(1);
        QCOMPARE(d.linhaEscolhida(), 1);
        QCOMPARE(d.chavePalco(), "stage-" + d.escolhidoId());
        d.mover(-5);
        QCOMPARE(d.linhaEscolhida(), 0);
    }

    void programasDoPalco_data() {
        QTest::addColumn<QList<EpgEntry>>("guia");
        QTest::addColumn<int>("atual");  // -1: none
        QTest::addColumn<QList<qsizetype>>("aSeguir");
        const auto p = [](const char* t, bool agora = false) { return programa(QString::fromUtf8(t), agora); };
        QTest::newRow("vazio") << QList<EpgEntry>{} << -1 << QList<qsizetype>{};
        QTest::newRow("sem marcado: o primeiro, nada a seguir")
            << QList{p("a"), p("b"), p("c")} << 0 << QList<qsizetype>{};
        QTest::newRow("marcado no fim") << QList{p("a"), p("b"), p("c", true)} << 2 << QList<qsizetype>{};
        QTest::newRow("dois depois") << QList{p("a"), p("b", true), p("c"), p("d")} << 1 << QList<qsizetype>{2, 3};
        QTest::newRow("so tres") << QList{p("a", true), p("b"), p("c"), p("d"), p("e")} << 0
                                 << QList<qsizetype>{1, 2, 3};
        QTest::newRow("o primeiro marcado") << QList{p("a"), p("b", true), p("c", true)} << 1 << QList<qsizetype>{2};
    }
    void programasDoPalco() {
        QFETCH(QList<EpgEntry>, guia);
        QFETCH(int, atual);
        QFETCH(QList<qsizetype>, aSeguir);
        const auto p = ProgramasPalco::de(guia);
        QCOMPARE(p.atual.value_or(-1), qsizetype(atual));
        QCOMPARE(p.aSeguir, aSeguir);
    }

    // The stage's cards with an unflagged guide: the first entry as the title,
    // three empty cards.
    void cartoesDoPalcoSemMarcado() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_simple_data_table")
                return sim::Resposta::json(
                    200, R"({"epg_listings":[{"title":"Um","start":"10:00","end":"11:00"},{"title":"Dois"}]})");
            return std::nullopt;
        });
        DiretoState d;
        esperarInicio(d);
        QTRY_COMPARE(d.programaAtual().value("title").toString(), QStringLiteral("Um"));
        const auto cartoes = d.aSeguir();
        QCOMPARE(cartoes.size(), 3);
        for (const QVariant& c : cartoes) QVERIFY(c.toMap().isEmpty());
    }

    // Replay is offered only for ended programmes of archived channels.
    void podeRever_data() {
        QTest::addColumn<bool>("arquivo");
        QTest::addColumn<qint64>("fimRelativo");  // seconds from now; 0: unknown end
        QTest::addColumn<bool>("esperado");
        QTest::newRow("acabou ha um minuto") << true << qint64(-60) << true;
        QTest::newRow("a dar agora") << true << qint64(600) << false;
        QTest::newRow("sem fim conhecido") << true << qint64(0) << false;
        QTest::newRow("canal sem arquivo") << false << qint64(-60) << false;
    }
    void podeRever() {
        QFETCH(bool, arquivo);
        QFETCH(qint64, fimRelativo);
        QFETCH(bool, esperado);
        EpgEntry e;
        if (fimRelativo != 0) e.stopTs = QDateTime::currentSecsSinceEpoch() + fimRelativo;
        QCOMPARE(ModeloGuia::podeRever(arquivo, e), esperado);
    }

    // The guide section: the first channel selected at start; A then B keeps
    // B's guide; a replay that fails says so; one that works opens the player
    // titled channel · programme.
    void guiaERever() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        GuideSectionState g;
        QSignalSpy carregado(&g, &GuideSectionState::carregado);
        g.iniciar();
        QVERIFY(carregado.wait(5000));
        const auto todos = canaisSim(a);
        QCOMPARE(g.escolhidoId(), QString::number(todos.first().id));
        QTRY_VERIFY(!g.aCarregarGuia());

        // An archived channel (every third): its past programmes replay.
        g.selecionar(3);
        QVERIFY(todos.at(3).arquivo);
        QTRY_VERIFY(!g.aCarregarGuia());
        // Whatever the time of day, the day's first programme has ended a
        // minute ago.
        QVERIFY(!g.guiaEntradas().isEmpty());
        const qint64 fimPrimeiro = g.guiaEntradas().first().stopTs;
        Relogio::fonte = [fimPrimeiro] { return fimPrimeiro + 60; };
        emit Minuto::instancia()->passou();
        int passado = -1;
        for (int i = 0; i < g.guiaEntradas().size(); ++i)
            if (g.guiaEntradas()[i].isPast()) passado = i;
        QCOMPARE(passado, 0);
        QVERIFY(g.guia()->index(passado).data(ModeloGuia::PapelPodeRever).toBool());

        QSignalSpy pagina(Navegacao::instancia(), &Navegacao::empurrarPedido);
        QSignalSpy mensagens(Navegacao::instancia(), &Navegacao::mensagemPedida);
        g.rever(passado);
        QCOMPARE(mensagens.count(), 1);
        QCOMPARE(mensagens.at(0).at(0).toString(), QStringLiteral("A preparar o replay…"));
        QVERIFY(pagina.wait(5000));
        const QVariantMap args = pagina.at(0).at(1).toMap();
        QCOMPARE(pagina.at(0).at(0).toString(), QStringLiteral("player"));
        QCOMPARE(args.value("titulo").toString(), todos.at(3).nome + " · " + g.guiaEntradas()[passado].title);
        QVERIFY(args.value("url").toString().contains("/timeshift/"));
        QCOMPARE(args.value("live").toBool(), true);
        QVERIFY(Navegacao::mensagemAtual().isEmpty());

        a.sim->roteiro(QStringLiteral("/api/v1/stream"), sim::Resposta{.status = 403, .corpo = "{}"});
        g.rever(passado);
        QTRY_COMPARE(Navegacao::mensagemAtual(), QStringLiteral("Replay indisponível para este programa."));
        QCOMPARE(pagina.count(), 1);

        // A row that cannot be replayed does nothing.
        const int antes = mensagens.count();
        g.selecionar(1);
        QTRY_VERIFY(!g.aCarregarGuia());
        g.rever(0);
        QCOMPARE(mensagens.count(), antes);
    }

    void guiaSemCanais() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_live_streams") return sim::Resposta::json(200, "[]");
            return std::nullopt;
        });
        GuideSectionState g;
        QSignalSpy carregado(&g, &GuideSectionState::carregado);
        g.iniciar();
        QVERIFY(carregado.wait(5000));
        QVERIFY(!g.aCarregar());
        QVERIFY(g.escolhidoId().isEmpty());
        QVERIFY(!g.aCarregarGuia());
        QCOMPARE(pedidosAbertos(a.sim->urlBase() + QStringLiteral("/api/v1/xt?action=get_simple_data_table")), 0);
        for (const auto& p : a.pedidos("/api/v1/xt")) QVERIFY(p.parametro("action") != "get_simple_data_table");
    }

    // The chip row's arrows: none when everything fits; only the left one at
    // the right end; 4 points of slack at each end.
    void setasDosChips_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<bool>("esquerda");
        QTest::addColumn<bool>("direita");
        QTest::newRow("tudo cabe") << 0.0 << 0.0 << false << false;
        QTest::newRow("no inicio") << 0.0 << 500.0 << false << true;
        QTest::newRow("quase no inicio") << 4.0 << 500.0 << false << true;
        QTest::newRow("meio") << 250.0 << 500.0 << true << true;
        QTest::newRow("quase no fim") << 496.0 << 500.0 << true << false;
        QTest::newRow("no fim") << 500.0 << 500.0 << true << false;
    }
    void setasDosChips() {
        QFETCH(double, offset);
        QFETCH(double, maximo);
        QFETCH(bool, esquerda);
        QFETCH(bool, direita);
        ChipsRowState s;
        QSignalSpy mudou(&s, &ChipsRowState::setasChanged);
        s.upd(offset, maximo);
        QCOMPARE(s.temEsquerda(), esquerda);
        QCOMPARE(s.temDireita(), direita);
        const int depoisDaPrimeira = int(mudou.count());
        s.upd(offset, maximo);
        QCOMPARE(mudou.count(), depoisDaPrimeira);  // redraws only on a change
    }

    void movimentoDosChips() {
        // The larger delta wins, the horizontal one on a tie; a wheel notch down moves right.
        QCOMPARE(ChipsRowState::deltaRoda(0, 0, 0, -120), ChipsRowState::kPixeisPorDegrau);
        QCOMPARE(ChipsRowState::deltaRoda(-3, 10, 0, 0), -10.0);
        QCOMPARE(ChipsRowState::deltaRoda(-7, 7, 0, 0), 7.0);
        QCOMPARE(ChipsRowState::alvo(100, -280, 900), 0.0);
        QCOMPARE(ChipsRowState::alvo(800, 280, 900), 900.0);
        QCOMPARE(ChipsRowState::alvo(100, 280, 900), 380.0);
        QCOMPARE(ChipsRowState::alvo(0, 280, -5), 0.0);
    }

    // Live dots share one stepping clock, running only while a dot shows:
    // all of them in phase, and no frames asked for once none is shown.
    void pulsosPartilhamUmRelogio() {
        qint64 agora = 500;
        PulseState::definirRelogio([&agora] { return agora; });
        const auto repor = qScopeGuard([] { PulseState::definirRelogio(nullptr); });
        auto a = std::make_unique<PulseState>();
        PulseState b;
        QVERIFY(!PulseState::relogioACorrer());
        a->setAtivo(true);
        b.setAtivo(true);
        QVERIFY(PulseState::relogioACorrer());
        QCOMPARE(PulseState::ativos(), 2);
        QCOMPARE(a->fase(), 0.25);
        agora = 2000 + 1500;  // the cycle repeats every 2 seconds
        PulseState::passo();
        QCOMPARE(a->fase(), 0.75);
        QCOMPARE(b.fase(), 0.75);
        // A hidden dot keeps its phase and no longer follows the clock.
        b.setAtivo(false);
        agora = 4000;
        PulseState::passo();
        QCOMPARE(a->fase(), 0.0);
        QCOMPARE(b.fase(), 0.75);
        QVERIFY(PulseState::relogioACorrer());
        // The last dot shown going away (destroyed, here) stops the clock.
        a.reset();
        QCOMPARE(PulseState::ativos(), 0);
        QVERIFY(!PulseState::relogioACorrer());
    }

    // The rows' now-on-air queue: newest first, a few at a time, withdrawn
    // requests never sent, answers matched to the row's own channel.
    void filaDoAgora() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto comporta = std::make_shared<Comporta>();
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [comporta](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") == "get_short_epg") comporta->esperar();
            return std::nullopt;
        });
        const auto todos = canaisSim(a);
        // One at a time, so the order of the requests is the order they were sent.
        FilaAgora::maximoEmVoo = 1;
        QList<ChannelRowState*> linhas;
        for (int i = 0; i < 20; ++i) {
            auto* l = new ChannelRowState(this);
            l->setCanalId(QString::number(todos.at(i).id));
            linhas << l;
        }
        QCOMPARE(FilaAgora::enviados(), 1);
        // Rows flicked past before their turn: their requests are never sent.
        for (int i = 4; i < 16; ++i) delete linhas[i];
        // A row reused for another channel: the old channel's answer is ignored.
        linhas[19]->setCanalId(QString::number(todos.at(30).id));
        comporta->abrir();
        QTRY_VERIFY(linhas[19]->respondido());
        for (int i : {0, 1, 2, 3, 16, 17, 18}) QTRY_VERIFY(linhas[i]->respondido());
        const NowNext de30 = Gateway::guiaGuardado().value(QString::number(todos.at(30).id));
        QVERIFY(de30.now);
        QCOMPARE(linhas[19]->linha(), de30.now->title);
        // The first, then newest first: 30 (the reused row), 18, 17, 16, 3, 2, 1;
        // 19 was withdrawn, 4 to 15 went away unsent.
        QStringList pedidos;
        for (const auto& p : a.pedidos("/api/v1/xt"))
            if (p.parametro("action") == "get_short_epg") pedidos << p.parametro("stream_id");
        QStringList esperados;
        for (int i : {0, 30, 18, 17, 16, 3, 2, 1}) esperados << QString::number(todos.at(i).id);
        QCOMPARE(pedidos, esperados);
        // A cached channel answers at once, without a request.
        ChannelRowState outra;
        outra.setCanalId(QString::number(todos.at(0).id));
        QVERIFY(outra.respondido());
        QCOMPARE(FilaAgora::enviados(), 8);
        for (int i : {0, 1, 2, 3, 16, 17, 18, 19}) delete linhas[i];
    }
    // A row whose programme has ended asks again on the next minute and moves
    // on to the next programme; until the end, the cached answer stands.
    void linhaSegueParaOProgramaSeguinte() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto pedidos = std::make_shared<std::atomic_int>(0);
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), [pedidos](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro("action") != "get_short_epg") return std::nullopt;
            const bool primeiro = pedidos->fetch_add(1) == 0;
            QByteArray corpo =
                primeiro
                    ? R"({"epg_listings":[{"title":"Telejornal","start":"2024-05-01 20:00:00","end":"2024-05-01 21:00:00"}]})"
                    : R"({"epg_listings":[{"title":"Filme","start":"2024-05-01 21:00:00","end":"2024-05-01 23:00:00"}]})";
            return sim::Resposta{.corpo = corpo};
        });
        const QDateTime vinteEMeia(QDate::currentDate(), QTime(20, 30));
        qint64 agora = vinteEMeia.toSecsSinceEpoch();
        Relogio::fonte = [&agora] { return agora; };
        ChannelRowState linha;
        linha.setCanalId(QStringLiteral("7"));
        QTRY_COMPARE(linha.linha(), QStringLiteral("Telejornal"));
        QCOMPARE(FilaAgora::enviados(), 1);
        // A second before the end: still on air, no request (sent synchronously
        // from the tick when there is one).
        agora = vinteEMeia.addSecs(29 * 60 + 59).toSecsSinceEpoch();
        emit Minuto::instancia()->passou();
        QCOMPARE(FilaAgora::enviados(), 1);
        QCOMPARE(linha.linha(), QStringLiteral("Telejornal"));
        QCOMPARE(linha.progresso(), 59.0 / 60.0);
        agora = vinteEMeia.addSecs(30 * 60).toSecsSinceEpoch();
        emit Minuto::instancia()->passou();
        QCOMPARE(FilaAgora::enviados(), 2);
        QTRY_COMPARE(linha.linha(), QStringLiteral("Filme"));
        QCOMPARE(linha.inicio(), QStringLiteral("21:00"));
        Relogio::fonte = nullptr;
    }
};

QTEST_MAIN(DiretoTest)
#include "direto_test.moc"
