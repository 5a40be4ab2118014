// The news as the home page shows it: the news check after the first frame
// (system notification, prompt, announcement mark, "Ver"), and the bell with
// its badge and sheet.
#include "ambiente.h"
#include "base/canal_plataforma.h"
#include "base/navegacao.h"
#include "base/relogio.h"
#include "home/home_screen_state.h"
#include "home/notif_bell_state.h"
#include "notifications/notifications.h"
#include "player/palco.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace velora;
using namespace velora::teste;

namespace {

constexpr qint64 kAgora = 1800000000;

// n films added one minute apart before now, named "Filme 1" (newest) onwards,
// with no series; the device's marks an hour back.
void comNovidades(Ambiente& a, int n) {
    QJsonArray filmes;
    for (int i = 1; i <= n; ++i)
        filmes.append(QJsonObject{{"stream_id", 100 + i},
                                  {"name", QStringLiteral("Filme %1").arg(i)},
                                  {"added", QString::number(kAgora - 60 * i)}});
    const QByteArray corpo = QJsonDocument(filmes).toJson(QJsonDocument::Compact);
    a.sim->roteiro(QStringLiteral("/api/v1/xt"), [corpo](const sim::Pedido& p) -> std::optional<sim::Resposta> {
        if (p.parametro(QStringLiteral("action")) == QLatin1String("get_vod_streams"))
            return sim::Resposta{.corpo = corpo};
        return sim::Resposta{.corpo = "[]"};
    });
    a.escrever("notif.json", QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})").arg(kAgora - 3600).toUtf8());
}

// Records pages pushed and dialogs asked for, answering each with `resposta`
// (none: closed another way, as a click on the backdrop does).
struct Navegador {
    QList<QPair<QString, QVariantMap>> empurroes;
    QList<Dialogo> dialogos;
    QVariant resposta;
    QList<QMetaObject::Connection> ligacoes;
    Navegador() {
        auto* n = Navegacao::instancia();
        ligacoes << QObject::connect(n, &Navegacao::empurrarPedido,
                                     [this](const QString& p, const QVariantMap& m) { empurroes << qMakePair(p, m); });
        ligacoes << QObject::connect(n, &Navegacao::dialogoPedido, [this](int id, const Dialogo& dialogo) {
            dialogos << dialogo;
            Navegacao::instancia()->responderDialogo(id, resposta);
        });
    }
    ~Navegador() {
        for (const auto& l : ligacoes) QObject::disconnect(l);
    }
};

// The runner's end of the platform channel, recording the notifications.
struct Plataforma {
    static inline QList<QVariantMap> notificacoes;
    static void enviar(void*, const char*, const unsigned char* data, size_t len, VeloraReplyFn reply, void* ctx) {
        if (auto c = canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len))))
            if (c->metodo == QLatin1String("showNotification")) notificacoes << c->argumento.toMap();
        const QByteArray r = canal::codificarResposta(canal::Resposta::sucesso());
        reply(ctx, reinterpret_cast<const unsigned char*>(r.constData()), size_t(r.size()));
    }
    VeloraHost host{VELORA_HOST_ABI_VERSION, nullptr, &Plataforma::enviar, nullptr};
    Plataforma() {
        notificacoes.clear();
        CanalPlataforma::instalar(&host);
    }
    ~Plataforma() { CanalPlataforma::instalar(nullptr); }
};

// The rows as the prompt shows them.
QStringList textosDasLinhas(const Dialogo& dialogo) {
    QStringList r = dialogo.linhas;
    if (dialogo.mais > 0) r << QStringLiteral("e mais %1…").arg(dialogo.mais);
    return r;
}

}  // namespace

class NovidadesTest : public QObject {
    Q_OBJECT
private slots:
    void verificacaoDeNovidades_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QVariant>("resposta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<int>("secao");
        const QVariant ver = true;
        const QVariant maisTarde = false;
        QTest::newRow("uma, ver") << 1 << ver << "Chegou 1 novidade" << QStringList{"Filme 1"} << "Filme 1" << 2;
        QTest::newRow("tres, mais tarde")
            << 3 << maisTarde << "Chegaram 3 novidades" << QStringList{"Filme 1", "Filme 2", "Filme 3"}
            << "Filme 1 · Filme 2 · Filme 3" << 0;
        QTest::newRow("quatro, fechado por fora")
            << 4 << QVariant() << "Chegaram 4 novidades" << QStringList{"Filme 1", "Filme 2", "Filme 3", "Filme 4"}
            << "Filme 1 · Filme 2 · Filme 3" << 0;
        QTest::newRow("sete, ver") << 7 << ver << "Chegaram 7 novidades"
                                   << QStringList{"Filme 1", "Filme 2", "Filme 3", "Filme 4", "e mais 3…"}
                                   << "Filme 1 · Filme 2 · Filme 3" << 2;
        QTest::newRow("nenhuma") << 0 << ver << "" << QStringList{} << "" << 0;
    }
    void verificacaoDeNovidades() {
        QFETCH(int, n);
        QFETCH(QVariant, resposta);
        QFETCH(QString, titulo);
        QFETCH(QStringList, linhas);
        QFETCH(QString, corpo);
        QFETCH(int, secao);
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };
        TesteGateway::definirToken(a.contaComDispositivo());
        comNovidades(a, n);
        esperar(ContentNotifications::init());
        Plataforma plataforma;
        Navegador nav;
        nav.resposta = resposta;
        int desligado = 0;
        int dono = 0;
        Palco::registar([&] { ++desligado; }, &dono);
        HomeScreenState home;
        esperar(home.novidades());  // refreshes first: nothing has loaded yet
        Palco::remover(&dono);

        if (titulo.isEmpty()) {
            QVERIFY(nav.dialogos.isEmpty());
            QVERIFY(Plataforma::notificacoes.isEmpty());
            QCOMPARE(ContentNotifications::lastAnnounced(), kAgora - 3600);
            return;
        }
        QCOMPARE(nav.dialogos.size(), 1);
        const Dialogo d = nav.dialogos[0];
        QCOMPARE(d.tipo, Dialogo::Tipo::Novidades);
        QCOMPARE(d.titulo, titulo);
        QCOMPARE(textosDasLinhas(d), linhas);
        // The notification agrees with the prompt's title and names three at most.
        QTRY_COMPARE(Plataforma::notificacoes.size(), 1);
        QCOMPARE(Plataforma::notificacoes[0].value("title").toString(), titulo);
        QCOMPARE(Plataforma::notificacoes[0].value("body").toString(), corpo);
        // Announced whatever the answer: the newest item's date is the mark, on disk.
        QCOMPARE(ContentNotifications::lastAnnounced(), kAgora - 60);
        QVERIFY(a.ler("notif.json").contains(QByteArray::number(kAgora - 60)));
        QCOMPARE(home.secao(), secao);
        if (secao == 2) QTRY_COMPARE(desligado, 1);
        // The bell's badge stays: announcing is not looking.
        QCOMPARE(ContentNotifications::count(), n);

        // A second home screen (a new login, say) announces nothing again.
        HomeScreenState outra;
        esperar(outra.novidades());
        QCOMPARE(nav.dialogos.size(), 1);
        QCOMPARE(Plataforma::notificacoes.size(), 1);
    }

    // A home screen that goes while the listings load gets no prompt and no
    // notification, and nothing is marked as announced.
    void casaQueFechaDuranteOCarregamento() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };
        TesteGateway::definirToken(a.contaComDispositivo());
        comNovidades(a, 2);
        esperar(ContentNotifications::init());
        Plataforma plataforma;
        Navegador nav;
        auto* home = new HomeScreenState;
        home->novidades();
        delete home;
        QTRY_VERIFY(ContentNotifications::carregado());
        QCOMPARE(ContentNotifications::count(), 2);
        QVERIFY(nav.dialogos.isEmpty());
        QVERIFY(Plataforma::notificacoes.isEmpty());
        QCOMPARE(ContentNotifications::lastAnnounced(), kAgora - 3600);
    }

    // The bell loads the news itself, shows the count, and a click takes the
    // list for the sheet, marks it seen and clears the badge; a poster closes
    // the sheet and opens that item's page; a second click finds nothing.
    void sinoEFolha() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };
        TesteGateway::definirToken(a.contaComDispositivo());
        comNovidades(a, 5);
        esperar(ContentNotifications::init());
        Navegador nav;
        NotifBellState sino;
        QTRY_COMPARE(sino.contagem(), 5);
        QVERIFY(!sino.folhaAberta());

        Relogio::fonte = [] { return kAgora + 30; };
        sino.open();
        QCOMPARE(sino.contagem(), 0);
        QVERIFY(sino.folhaAberta());
        QCOMPARE(sino.folha().size(), 5);
        QCOMPARE(sino.folha()[0].toMap().value("name").toString(), QStringLiteral("Filme 1"));
        QCOMPARE(ContentNotifications::lastSeen(), kAgora + 30);
        QCOMPARE(ContentNotifications::lastAnnounced(), kAgora - 3600);  // looking is not announcing
        QCOMPARE(a.ler("notif.json"),
                 QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%2})").arg(kAgora + 30).arg(kAgora - 3600).toUtf8());

        sino.abrirItem(2);
        QVERIFY(!sino.folhaAberta());
        QCOMPARE(nav.empurroes.size(), 1);
        QCOMPARE(nav.empurroes[0].first, QStringLiteral("detalhe"));
        const QVariantMap item = nav.empurroes[0].second.value("item").toMap();
        QCOMPARE(item.value("id").toString(), QStringLiteral("103"));
        QCOMPARE(item.value("kind").toString(), QStringLiteral("movie"));
        sino.abrirItem(5);  // out of range: nothing
        QCOMPARE(nav.empurroes.size(), 1);

        sino.open();
        QVERIFY(sino.folhaAberta());
        QVERIFY(sino.folha().isEmpty());
    }
};

QTEST_MAIN(NovidadesTest)
#include "novidades_test.moc"
