// The football results: what a card shows for each shape of a match, and the
// section's loads, filter, refresh and failures against the simulator.
#include "ambiente.h"

#include <QScopeGuard>
#include "base/relogio.h"
#include "sports/cartao_jogo.h"
#include "sports/sports_section_state.h"
#include "sim/desporto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace velora;
using namespace velora::teste;

namespace {

// Malformed JSON gives a null document and so an empty object, without an error. A typo in a row
// would therefore test a match with no fields, not the one written.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The moment the cards are drawn at: 5 March 2025, noon, local time.
const QDateTime kAgora(QDate(2025, 3, 5), QTime(12, 0));

// The body stays raw bytes, so a test can also send text that is not JSON, such as "<html>". The
// status is separate because a good body with status 500 must still fail.
sim::Resposta respostaJson(const QByteArray& corpo, int status = 200) {
    sim::Resposta r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

// The section looks for its list under "jogos"; the same list under another key ends in the error
// notice, as the rows of respostas show.
QByteArray comJogos(const QJsonArray& jogos) { return QJsonDocument(QJsonObject{{"jogos", jogos}}).toJson(); }

// The status is "FT" and there is no date, so the card's text does not depend on the clock. Two
// answers with the same match give equal rows, which the in-place refresh check relies on.
QJsonObject jogo(const QString& comp, const QString& casa) {
    return QJsonObject{{"comp", comp}, {"home", QJsonObject{{"short", casa}}}, {"status", "FT"}};
}

// A section whose first load has ended.
void carregar(SportsSectionState& s) {
    // The spy exists before iniciar, so the end of the load cannot be missed. A QVERIFY that fails
    // here returns from this helper alone: the calling test goes on, already marked as failed.
    QSignalSpy fim(&s, &SportsSectionState::carregado);
    s.iniciar();
    QVERIFY(fim.wait(5000));
}

// With silencioso true this is the background refresh, with false the load the user sees. Both
// emit carregado when they end, even on a 503, so the same wait serves successes and failures.
void esperarCarga(SportsSectionState& s, bool silencioso) {
    QSignalSpy fim(&s, &SportsSectionState::carregado);
    s.load(silencioso);
    QVERIFY(fim.wait(5000));
}

// Reads the names from the model and not from the received matches, so the result follows the
// filter and the order on screen.
QStringList casas(const SportsSectionState& s) {
    QStringList r;
    for (const LinhaJogo& l : s.modelo()->linhas()) r << l.casaNome;
    return r;
}

}  // namespace

// Each test that loads builds its own Ambiente first and its section after it, so the section is
// destroyed before the simulator it talks to. Answers are scripted with roteiro before the load
// that should receive them.
class DesportoTest : public QObject {
    Q_OBJECT
private slots:
    void quando_data() {
        QTest::addColumn<QJsonObject>("jogo");
        QTest::addColumn<QString>("texto");
        // Built as 20:45 local time and then written in UTC, so the expected "Hoje 20:45" holds in
        // whatever time zone the test runs.
        const QString hojeZ = QDateTime(QDate(2025, 3, 5), QTime(20, 45)).toUTC().toString(Qt::ISODate);
        // The same instant written with a +01:00 offset. The card must convert it back to local
        // time, not copy the hour from the text.
        const QString amanhaComDesvio =
            QDateTime(QDate(2025, 3, 6), QTime(9, 5)).toOffsetFromUtc(3600).toString(Qt::ISODate);
        // Status words are matched without regard to case; "in_play" and "halftime" below rely on
        // the same rule.
        QTest::newRow("ft em minúsculas") << obj(R"({"status":"ft"})") << QStringLiteral("TERMINADO");
        // The date is on the same day as kAgora, yet the text is not "Hoje ...": a finished status
        // wins over the date.
        QTest::newRow("AET") << obj(R"({"status":"AET","utc":"2025-03-05T10:00:00Z"})") << QStringLiteral("TERMINADO");
        QTest::newRow("PEN") << obj(R"({"status":"PEN"})") << QStringLiteral("TERMINADO");
        QTest::newRow("ao vivo sem minuto") << obj(R"({"status":"IN_PLAY"})") << QStringLiteral("A JOGAR");
        QTest::newRow("minuto 67") << obj(R"({"status":"LIVE","minute":67})") << QStringLiteral("A JOGAR · 67'");
        // A minute sent as text is kept as it is and gets the same mark as a number, so added time
        // such as 45+2 survives.
        QTest::newRow("minuto em texto") << obj(R"({"status":"in_play","minute":"45+2"})")
                                         << QStringLiteral("A JOGAR · 45+2'");
        // A minute that is neither number nor text is dropped together with its separator, which
        // leaves plain "A JOGAR".
        QTest::newRow("minuto objeto") << obj(R"({"status":"PAUSED","minute":{"m":3}})") << QStringLiteral("A JOGAR");
        QTest::newRow("intervalo") << obj(R"({"status":"halftime"})") << QStringLiteral("A JOGAR");
        QTest::newRow("hoje") << QJsonObject{{"status", "SCHEDULED"}, {"utc", hojeZ}} << QStringLiteral("Hoje 20:45");
        QTest::newRow("outro dia, com desvio") << QJsonObject{{"utc", amanhaComDesvio}} << QStringLiteral("6/3 09:05");
        // A status the card does not know is treated like a match still to come: the date decides
        // the text. A status of the wrong type, in the next row, ends the same way.
        QTest::newRow("estado desconhecido")
            << QJsonObject{{"status", "ABANDONADO"}, {"utc", hojeZ}} << QStringLiteral("Hoje 20:45");
        QTest::newRow("estado número") << QJsonObject{{"status", 5}, {"utc", hojeZ}} << QStringLiteral("Hoje 20:45");
        // Without a finished or live status and without a readable date there is nothing to show,
        // so the text is empty and the raw value never reaches the card.
        QTest::newRow("data ilegível") << obj(R"({"status":"TIMED","utc":"amanhã à noite"})") << QString();
        QTest::newRow("sem data") << obj(R"({"status":"TIMED"})") << QString();
        // A number is not taken as a point in time; the date must be text.
        QTest::newRow("data número") << obj(R"({"utc":1741200000})") << QString();
    }
    void quando() {
        QFETCH(QJsonObject, jogo);
        QFETCH(QString, texto);
        // The moment is passed in, so "Hoje" is judged against kAgora and not against the day the
        // test runs.
        QCOMPARE(CartaoJogo::quando(jogo, kAgora), texto);
    }

    void cartao_data() {
        QTest::addColumn<QJsonObject>("jogo");
        QTest::addColumn<QString>("placar");
        QTest::addColumn<QString>("casa");
        QTest::addColumn<QString>("emblema");
        QTest::addColumn<QString>("canais");
        // The short name wins over the full one when both are there, and the channels are joined
        // in the order they were sent.
        QTest::newRow("completo") << obj("{\"score\":{\"h\":2,\"a\":1},\"home\":{\"short\":\"Benfica\",\"name\":\"SL "
                                         "Benfica\",\"crest\":\"https://x/b.png\"},\"chs\":[\"Sport TV 1\",\"DAZN\"]}")
                                  << QStringLiteral("2 – 1") << QStringLiteral("Benfica")
                                  << QStringLiteral("https://x/b.png") << QStringLiteral("Sport TV 1 · DAZN");
        // One side's goals are not enough: without "a" the whole score is left out, not shown as
        // half a result.
        QTest::newRow("só h") << obj(R"({"score":{"h":2},"home":{"name":"SL Benfica"}})") << QString()
                              << QStringLiteral("SL Benfica") << QString() << QString();
        // Goals may come as text or as numbers, and a 0 counts as a goal tally, not as a missing
        // value.
        QTest::newRow("golos em texto") << obj(R"({"score":{"h":"1","a":0}})") << QStringLiteral("1 – 0") << QString()
                                        << QString() << QString();
        QTest::newRow("golo nulo") << obj(R"({"score":{"h":"dois","a":null}})") << QString() << QString() << QString()
                                   << QString();
        QTest::newRow("placar lista") << obj(R"({"score":[1,2]})") << QString() << QString() << QString() << QString();
        // A short name made of blanks counts as missing, so the full name takes its place.
        QTest::newRow("short em branco") << obj(R"({"home":{"short":"  ","name":"Porto"}})") << QString()
                                         << QStringLiteral("Porto") << QString() << QString();
        // A team sent as plain text is its own name. A number in the same place gives no name at
        // all.
        QTest::newRow("equipa em texto") << obj(R"({"home":"Benfica"})") << QString() << QStringLiteral("Benfica")
                                         << QString() << QString();
        QTest::newRow("equipa número") << obj(R"({"home":7})") << QString() << QString() << QString() << QString();
        // Badges that point to a file, a bare path or a program resource are dropped, so an answer
        // cannot choose what is read from the device. The row "completo" shows that an https
        // address is kept.
        QTest::newRow("emblema ficheiro local")
            << obj("{\"home\":{\"crest\":\"file:///etc/passwd\"}}") << QString() << QString() << QString() << QString();
        QTest::newRow("emblema caminho") << obj(R"({"home":{"crest":"/etc/hostname"}})") << QString() << QString()
                                         << QString() << QString();
        QTest::newRow("emblema qrc") << obj(R"({"home":{"crest":"qrc:/x.png"}})") << QString() << QString() << QString()
                                     << QString();
        // Each element is judged alone: the numbers, null, object and blank text go, and "DAZN 1"
        // is left with no stray separators around it.
        QTest::newRow("canais com números") << obj(R"({"chs":[1,null,"DAZN 1",{}," "]})") << QString() << QString()
                                            << QString() << QStringLiteral("DAZN 1");
        QTest::newRow("canal em texto") << obj(R"({"chs":"Sport TV"})") << QString() << QString() << QString()
                                        << QStringLiteral("Sport TV");
        QTest::newRow("canais objeto") << obj(R"({"chs":{"a":"b"}})") << QString() << QString() << QString()
                                       << QString();
    }
    void cartao() {
        QFETCH(QJsonObject, jogo);
        QFETCH(QString, placar);
        QFETCH(QString, casa);
        QFETCH(QString, emblema);
        QFETCH(QString, canais);
        const LinhaJogo l = CartaoJogo::linha(jogo, kAgora);
        QCOMPARE(l.placar, placar);
        QCOMPARE(l.casaNome, casa);
        QCOMPARE(l.casaEmblema, emblema);
        QCOMPARE(l.canais, canais);
    }

    // The simulator's usual answer: fetched with the key alone for this
    // device, every match shown, competitions in order, a chip filters.
    void carregaEFiltra() {
        Ambiente a;
        SportsSectionState s;
        // Before iniciar the section already reports that it is loading, so neither notice can
        // flash up before the first answer.
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::ACarregar);
        carregar(s);
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/sports"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].parametro(QStringLiteral("sn")), kSnHardware);
        QCOMPARE(pedidos[0].cabecalho(QStringLiteral("X-Api-Key")), a.sim->chave());
        // None of these headers may go with the request. The header's name is the failure message,
        // so a failing run says which one was sent.
        for (const char* outro : {"Authorization", "X-VL-Ts", "X-VL-Sig"})
            QVERIFY2(pedidos[0].cabecalho(QString::fromLatin1(outro)).isEmpty(), outro);

        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Lista);
        // Taken from the answer itself, so the checks on the count and the model hold however many
        // matches the simulator sends.
        const int todos = int(s.jogosRecebidos().size());
        QCOMPARE(s.modelo()->count(), todos);
        QCOMPARE(s.contagem(), QStringLiteral("%1 jogos").arg(todos));
        const QStringList comps{QStringLiteral("Liga Portugal"), QStringLiteral("Premier League"),
                                QStringLiteral("LaLiga"), QStringLiteral("Liga dos Campeões"),
                                QStringLiteral("Taça de Portugal")};
        QCOMPARE(s.competicoes(), comps);
        // There is one chip more than there are competitions: "Todas" sits at 0, which moves each
        // competition's chip up by one.
        QCOMPARE(s.chips().size(), comps.size() + 1);
        QCOMPARE(s.chips().first().toMap().value(QStringLiteral("rotulo")).toString(), QStringLiteral("Todas"));
        QVERIFY(s.chips().first().toMap().value(QStringLiteral("ativo")).toBool());
        // The live matches of the cycle come first, one always under way.
        QVERIFY(s.modelo()->linhas().first().aoVivo || s.modelo()->linhas().at(1).aoVivo);

        // Premier League is at 1 in comps, so its chip is 2; without the +1 the test would choose
        // Liga Portugal.
        s.escolherChip(comps.indexOf(QStringLiteral("Premier League")) + 1);
        // The filter holds the competition's name, not the chip's position, so it keeps its
        // meaning when a refresh changes the chips.
        QCOMPARE(s.filtro(), std::optional<QString>(QStringLiteral("Premier League")));
        QCOMPARE(casas(s), (QStringList{QStringLiteral("Arsenal"), QStringLiteral("Chelsea")}));
        // The count follows the filter: it tells the matches shown, not those received.
        QCOMPARE(s.contagem(), QStringLiteral("2 jogos"));
        QVERIFY(!s.chips().first().toMap().value(QStringLiteral("ativo")).toBool());
        s.escolherChip(0);
        QCOMPARE(s.modelo()->count(), todos);
        QVERIFY(s.temporizador()->isActive());
        // periodo is static and two tests further down set it to 10 ms; this check needs the 60000
        // ms value to be in force here.
        QCOMPARE(s.temporizador()->interval(), 60000);
    }

    // Answers a visible load cannot use end in the error notice; an empty list
    // is the empty notice with no chips.
    void respostas_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<SportsSectionState::Corpo>("esperado");
        using C = SportsSectionState::Corpo;
        // An empty list is a valid answer and gives Vazio. A missing list or one of the wrong type
        // gives Erro, although neither has a match to show.
        QTest::newRow("lista vazia") << QByteArray(R"({"jogos":[]})") << 200 << C::Vazio;
        QTest::newRow("sem jogos") << QByteArray(R"({"resultados":[]})") << 200 << C::Erro;
        QTest::newRow("jogos não é lista") << QByteArray(R"({"jogos":"hoje não"})") << 200 << C::Erro;
        QTest::newRow("não é objeto") << QByteArray(R"([{"comp":"x"}])") << 200 << C::Erro;
        QTest::newRow("não é JSON") << QByteArray("<html>") << 200 << C::Erro;
        // The body is the same as in "lista vazia", so the status alone makes this a failure.
        QTest::newRow("500") << QByteArray(R"({"jogos":[]})") << 500 << C::Erro;
        // Elements that are not objects are skipped one by one without spoiling the answer; with
        // none left, it ends like an empty list.
        QTest::newRow("só elementos estranhos") << QByteArray(R"({"jogos":[1,"x",null,[]]})") << 200 << C::Vazio;
    }
    void respostas() {
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QFETCH(SportsSectionState::Corpo, esperado);
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/sports"), respostaJson(corpo, status));
        SportsSectionState s;
        carregar(s);
        QCOMPARE(s.corpo(), esperado);
        QVERIFY(!s.aCarregar());
        // No load came before this one, so there is no earlier count to keep and both notices read
        // zero.
        QCOMPARE(s.contagem(), QStringLiteral("0 jogos"));
        QVERIFY(s.chips().isEmpty());
    }

    // A failed refresh keeps what is shown; a failed visible load shows the
    // notice over the last good count; the next success clears it.
    void falhasMantemOQueSeMostra() {
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/sports"),
                       respostaJson(comJogos({jogo("A", "Um"), jogo("B", "Dois"), jogo("A", "Tres")})));
        SportsSectionState s;
        carregar(s);
        QCOMPARE(s.modelo()->count(), 3);
        // The spies are made after the first load, so the way that load filled the model is not
        // counted.
        QSignalSpy mudancas(s.modelo(), &QAbstractItemModel::modelReset);
        QSignalSpy dados(s.modelo(), &QAbstractItemModel::dataChanged);

        a.sim->roteiro(QStringLiteral("/api/v1/sports"), respostaJson("{}", 503));
        esperarCarga(s, true);
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Lista);
        QCOMPARE(casas(s), (QStringList{QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Tres")}));

        // The same 503 answer as before, now to a visible load: silencioso alone decides whether
        // the failure is shown.
        esperarCarga(s, false);
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Erro);
        QCOMPARE(s.contagem(), QStringLiteral("3 jogos"));

        // Only the third home team differs from the first answer, so a refresh that compares rows
        // has a single one to report.
        a.sim->roteiro(QStringLiteral("/api/v1/sports"),
                       respostaJson(comJogos({jogo("A", "Um"), jogo("B", "Dois"), jogo("A", "Quatro")})));
        // Even a silent refresh clears the error notice when it succeeds, so the user need not ask
        // again.
        esperarCarga(s, true);
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Lista);
        // Refreshed in place: one row told of its change, nothing rebuilt.
        QCOMPARE(mudancas.count(), 0);
        QCOMPARE(dados.count(), 1);
        // The first argument of dataChanged is the top-left index of the change; row 2 is the
        // third match, where "Tres" became "Quatro".
        QCOMPARE(dados.at(0).at(0).toModelIndex().row(), 2);
    }

    // A chosen competition that disappears leaves the filter on: the empty
    // notice shows and no chip is active until "Todas".
    void filtroSobreviveARefrescamento() {
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/sports"), respostaJson(comJogos({jogo("A", "Um"), jogo("B", "Dois")})));
        SportsSectionState s;
        carregar(s);
        // The chips are "Todas", "A" and "B", so 2 chooses competition B.
        s.escolherChip(2);
        QCOMPARE(casas(s), QStringList{QStringLiteral("Dois")});
        // Two matches still arrive but none is from B, so the Vazio below comes from the filter
        // and not from the answer.
        a.sim->roteiro(QStringLiteral("/api/v1/sports"), respostaJson(comJogos({jogo("A", "Um"), jogo("C", "Tres")})));
        esperarCarga(s, true);
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Vazio);
        for (const QVariant& c : s.chips()) QVERIFY(!c.toMap().value(QStringLiteral("ativo")).toBool());
        s.escolherChip(0);
        // Both matches were kept while the filter hid them: "Todas" brings them back without
        // another load.
        QCOMPARE(s.modelo()->count(), 2);
    }

    // A slow refresh that answers after a newer load must not put its older
    // results back.
    void respostaAntigaNaoSobrepoe() {
        Ambiente a;
        std::atomic<int> n{0};
        a.sim->roteiro(QStringLiteral("/api/v1/sports"), [&n](const sim::Pedido&) -> std::optional<sim::Resposta> {
            // The first request gets the old result 400 ms late and later ones get the new result
            // at once, so the answers arrive in the reverse order of the requests.
            if (++n == 1) {
                sim::Resposta r = respostaJson(comJogos({jogo("A", "Antigo")}));
                r.atrasoMs = 400;
                return r;
            }
            return respostaJson(comJogos({jogo("A", "Novo")}));
        });
        SportsSectionState s;
        QSignalSpy fim(&s, &SportsSectionState::carregado);
        s.load(true);
        // Waits until the first request has reached the simulator; otherwise the second load could
        // arrive first and take the delayed answer.
        QTRY_COMPARE(n.load(), 1);
        s.load(false);
        // Two signals, one for each load: checking after the first alone would miss an old result
        // that is put back later.
        QTRY_COMPARE_WITH_TIMEOUT(fim.count(), 2, 5000);
        QCOMPARE(casas(s), QStringList{QStringLiteral("Novo")});
        QVERIFY(!s.aCarregar());
    }

    // The refresh does not start while a load runs, and runs once it is over.
    void refrescamentoNaoSobrepoe() {
        Ambiente a;
        auto comporta = std::make_shared<Comporta>();
        // The simulator holds its copy: opened here, whatever way the test ends,
        // so the simulator can stop.
        const auto abrirNoFim = qScopeGuard([comporta] { comporta->abrir(); });
        a.sim->roteiro(QStringLiteral("/api/v1/sports"),
                       [comporta](const sim::Pedido&) -> std::optional<sim::Resposta> {
                           comporta->esperar();
                           return std::nullopt;
                       });
        const QString jogos = a.sim->urlBase() + QStringLiteral("/api/v1/sports");
        // Set before the section exists, so its timer runs with the short period and the test need
        // not wait a minute for a refresh.
        SportsSectionState::periodo = std::chrono::milliseconds(10);
        SportsSectionState s;
        s.iniciar();
        // The load must be held at the gate before the periods are counted, or the barrier could
        // pass before there was anything to overlap.
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/sports")).size(), 1);
        // Barrier: five refresh periods pass while the load is held open; a
        // refresh's request is open from the moment it is made.
        QTimer barreira;
        barreira.setSingleShot(true);
        QSignalSpy passou(&barreira, &QTimer::timeout);
        barreira.start(50);
        QVERIFY(passou.wait(5000));
        QCOMPARE(pedidosAbertos(jogos), 1);
        QVERIFY(s.aCarregar());
        comporta->abrir();
        // At least two and not exactly two: with a 10 ms period several refreshes may already have
        // run when this is checked.
        QTRY_VERIFY(a.pedidos(QStringLiteral("/api/v1/sports")).size() >= 2);
    }

    // The section goes away while its load waits: the answer that comes
    // afterwards finds nothing to change, and nothing is asked again.
    void fechadaDuranteACarga() {
        Ambiente a;
        auto comporta = std::make_shared<Comporta>();
        // The simulator holds its copy: opened here, whatever way the test ends,
        // so the simulator can stop.
        const auto abrirNoFim = qScopeGuard([comporta] { comporta->abrir(); });
        a.sim->roteiro(QStringLiteral("/api/v1/sports"),
                       [comporta](const sim::Pedido&) -> std::optional<sim::Resposta> {
                           comporta->esperar();
                           return std::nullopt;
                       });
        const QString jogos = a.sim->urlBase() + QStringLiteral("/api/v1/sports");
        // Once the app's reply has finished, whatever awaited it has run.
        int respondidos = 0;
        QObject contexto;  // the connection ends with this test, however it ends
        QObject::connect(Rede::gestor(), &QNetworkAccessManager::finished, &contexto,
                         [&respondidos, jogos](QNetworkReply* r) {
                             // Compared by its start because the requested address also carries
                             // parameters, such as sn.
                             if (r->url().toString().startsWith(jogos)) ++respondidos;
                         });
        SportsSectionState::periodo = std::chrono::milliseconds(10);
        // Made on the heap so that it can be destroyed in the middle of the test, while its
        // request is still held.
        auto* s = new SportsSectionState;
        s->iniciar();
        QTRY_COMPARE(a.pedidos(QStringLiteral("/api/v1/sports")).size(), 1);
        // The order matters: the section goes first and the gate opens after it, so the answer is
        // sure to arrive when nobody is left to use it.
        delete s;
        comporta->abrir();
        QTRY_COMPARE(respondidos, 1);
        // Barrier: past three refresh periods a living section would have asked again.
        QTimer barreira;
        barreira.setSingleShot(true);
        QSignalSpy passou(&barreira, &QTimer::timeout);
        barreira.start(30);
        QVERIFY(passou.wait(5000));
        QCOMPARE(pedidosAbertos(jogos), 0);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/sports")).size(), 1);
    }

    // The simulator's mistyped answer: every object gets a card with its
    // fallbacks, other elements none, local badges are dropped.
    void respostaEstranha() {
        Ambiente a;
        a.sim->roteiro(QStringLiteral("/api/v1/sports"),
                       sim::Desporto::resposta(sim::CenarioDesporto::Estranho, Relogio::agora(), a.sim->urlBase()));
        SportsSectionState s;
        carregar(s);
        QCOMPARE(s.corpo(), SportsSectionState::Corpo::Lista);
        // Counted from what was received, so the rule is tested for whatever mix of elements the
        // simulator sends: one card for each object, none for the rest.
        int objetos = 0;
        for (const QJsonValue& v : s.jogosRecebidos()) objetos += v.isObject() ? 1 : 0;
        QCOMPARE(s.modelo()->count(), objetos);
        // A competition sent as an object must not appear as its own JSON text among the
        // competitions.
        QVERIFY(!s.competicoes().contains(QStringLiteral(R"({"nome":"Taça"})")));
        bool nomeLongo = false;
        for (const LinhaJogo& l : s.modelo()->linhas()) {
            QVERIFY(l.casaEmblema.isEmpty() || l.casaEmblema.startsWith(QLatin1String("https://")));
            QVERIFY(l.foraEmblema.isEmpty() || l.foraEmblema.startsWith(QLatin1String("https://")));
            // At least one name of 5000 characters must reach the model uncut. The flag gathers
            // this over all rows and is checked after the loop.
            nomeLongo = nomeLongo || l.casaNome.size() == 5000;
        }
        QVERIFY(nomeLongo);
        QCOMPARE(casas(s).first(), QStringLiteral("Benfica"));
    }
};

// The section and its model need an event loop but no window, so the test runs without a graphical
// application.
QTEST_GUILESS_MAIN(DesportoTest)
#include "desporto_test.moc"
