// New-content store: notif.json and its defaults, which films and series are
// new and which are still to announce, and the system notification.
#include "ambiente.h"
#include "base/reinicio.h"
#include "base/relogio.h"
#include "notifications/notifications.h"
#include "shell/arranque.h"
#include "base/canal_plataforma.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace velora;
using namespace velora::teste;

namespace {

constexpr qint64 kAgora = 1800000000;
constexpr qint64 kSemana = 604800;

QByteArray j(const char* texto) { return QByteArray(texto).replace('\'', '"'); }

QByteArray notif(qint64 visto, qint64 anunciado) {
    return QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%2})").arg(visto).arg(anunciado).toUtf8();
}

// A listing whose entries were added at these moments (0: no date).
QByteArray listagem(const char* chaveId, const QList<qint64>& datas, int primeiroId) {
    QJsonArray a;
    for (int i = 0; i < datas.size(); ++i)
        a.append(QJsonObject{{chaveId, primeiroId + i},
                             {"name", QStringLiteral("n%1").arg(primeiroId + i)},
                             {"added", datas[i] ? QJsonValue(QString::number(datas[i])) : QJsonValue("")}});
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Film and series listings scripted by action; a null body fails that listing.
void roteiro(Ambiente& a, QByteArray filmes, QByteArray series) {
    a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                   [filmes, series](const sim::Pedido& p) -> std::optional<sim::Resposta> {
                       const QString acao = p.parametro(QStringLiteral("action"));
                       const QByteArray& corpo = acao == QLatin1String("get_vod_streams") ? filmes : series;
                       if (corpo.isNull()) return sim::Resposta{.status = 500};
                       return sim::Resposta{.corpo = corpo};
                   });
}

QList<qint64> datas(const QList<XtItem>& itens) {
    QList<qint64> r;
    for (const auto& i : itens) r << i.added;
    return r;
}

// The runner's end of the platform channel, recording what the app asks for.
struct PlataformaFalsa {
    static inline QList<canal::Chamada> chamadas;
    static void enviar(void*, const char*, const unsigned char* data, size_t len, VeloraReplyFn reply, void* ctx) {
        if (auto c = canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len))))
            chamadas << *c;
        const QByteArray r = canal::codificarResposta(canal::Resposta::sucesso());
        reply(ctx, reinterpret_cast<const unsigned char*>(r.constData()), size_t(r.size()));
    }
    VeloraHost host{VELORA_HOST_ABI_VERSION, nullptr, &PlataformaFalsa::enviar, nullptr};
    PlataformaFalsa() {
        chamadas.clear();
        CanalPlataforma::instalar(&host);
    }
    ~PlataformaFalsa() { CanalPlataforma::instalar(nullptr); }
};

}  // namespace

class NotificacoesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reinicio::tudo();
        Relogio::fonte = [] { return kAgora; };
    }

    void inicioLeOuPoeOmissoes_data() {
        QTest::addColumn<QByteArray>("conteudo");  // null: no file
        QTest::addColumn<qint64>("visto");
        QTest::addColumn<qint64>("anunciado");
        QTest::addColumn<bool>("reescrito");
        const qint64 omissao = kAgora - kSemana;
        QTest::newRow("sem ficheiro") << QByteArray() << omissao << omissao << true;
        QTest::newRow("valores guardados")
            << notif(1700000000, 1700000500) << qint64(1700000000) << qint64(1700000500) << false;
        QTest::newRow("sem lastAnnounced")
            << j("{'lastSeen':1700000000}") << qint64(1700000000) << qint64(1700000000) << true;
        QTest::newRow("lastSeen em texto")
            << j("{'lastSeen':'1700000000','lastAnnounced':1700000500}") << omissao << qint64(1700000500) << true;
        QTest::newRow("lastSeen com fracao")
            << j("{'lastSeen':1700000000.5,'lastAnnounced':1}") << omissao << qint64(1) << true;
        QTest::newRow("zero conta como em falta") << notif(0, 0) << omissao << omissao << true;
        QTest::newRow("outros membros ignorados")
            << j("{'x':[1],'lastSeen':5,'lastAnnounced':6,'y':null}") << qint64(5) << qint64(6) << false;
        QTest::newRow("lista") << j("[1700000000,1700000500]") << omissao << omissao << true;
        QTest::newRow("json cortado") << j("{'lastSeen':1700000000") << omissao << omissao << true;
        QTest::newRow("utf-8 invalido") << QByteArray("{\"lastSeen\":1,\"\xff\":2}") << omissao << omissao << true;
        QTest::newRow("vazio") << QByteArray("") << omissao << omissao << true;
        // Marks written while the clock ran years ahead come back to now; the
        // service's clock a little ahead is no fault, those are kept.
        const qint64 anos = 10 * 365 * 86400LL;
        QTest::newRow("marcas no futuro distante") << notif(kAgora + anos, kAgora + anos) << kAgora << kAgora << true;
        QTest::newRow("so lastAnnounced no futuro")
            << notif(kAgora - 50, kAgora + anos) << kAgora - 50 << kAgora << true;
        QTest::newRow("marcas uma hora adiante")
            << notif(kAgora + 3600, kAgora + 3600) << kAgora + 3600 << kAgora + 3600 << false;
    }
    void inicioLeOuPoeOmissoes() {
        QFETCH(QByteArray, conteudo);
        QFETCH(qint64, visto);
        QFETCH(qint64, anunciado);
        QFETCH(bool, reescrito);
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        if (!conteudo.isNull()) a.escrever("notif.json", conteudo);
        esperar(ContentNotifications::init());
        QCOMPARE(ContentNotifications::lastSeen(), visto);
        QCOMPARE(ContentNotifications::lastAnnounced(), anunciado);
        QCOMPARE(a.ler("notif.json"), reescrito ? notif(visto, anunciado) : conteudo);
        QCOMPARE(ContentNotifications::count(), 0);
        QVERIFY(!ContentNotifications::carregado());
    }

    // First run: what was added in the last seven days is new, the 60 newest of it.
    void novidadesDosUltimosSeteDias() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        TesteGateway::definirToken(a.contaComDispositivo());
        esperar(ContentNotifications::init());
        QList<qint64> filmes, series;
        for (int i = 0; i < 50; ++i) filmes << kAgora - 1000 * (i + 1);  // new
        for (int i = 0; i < 30; ++i) series << kAgora - 500 - 1000 * i;  // new
        filmes << kAgora - kSemana - 1 << kAgora - kSemana << 0 << 0;    // not new
        roteiro(a, listagem("stream_id", filmes, 1), listagem("series_id", series, 1000));
        const QByteArray ficheiro = a.ler("notif.json");
        esperar(ContentNotifications::refresh());
        QVERIFY(ContentNotifications::carregado());
        QCOMPARE(ContentNotifications::count(), 60);
        const auto itens = ContentNotifications::items();
        QList<qint64> esperado = filmes.mid(0, 50) + series;
        std::sort(esperado.begin(), esperado.end(), std::greater<>());
        QCOMPARE(datas(itens), esperado.mid(0, 60));
        QCOMPARE(itens[0].kind, QStringLiteral("series"));  // kAgora - 500
        QCOMPARE(itens[1].kind, QStringLiteral("movie"));
        QCOMPARE(a.ler("notif.json"), ficheiro);  // refresh writes nothing
        // Both listings were asked for, of all categories.
        QStringList acoes;
        for (const auto& p : a.pedidos(QStringLiteral("/api/v1/xt"))) acoes << p.query;
        acoes.sort();
        QCOMPARE(acoes, (QStringList{"action=get_series", "action=get_vod_streams"}));
    }

    void listagensQueFalham() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        TesteGateway::definirToken(a.contaComDispositivo());
        esperar(ContentNotifications::init());
        roteiro(a, QByteArray(), listagem("series_id", {kAgora - 10}, 1));
        esperar(ContentNotifications::refresh());
        QCOMPARE(ContentNotifications::count(), 1);
        roteiro(a, QByteArray(), QByteArray());
        esperar(ContentNotifications::refresh());
        QCOMPARE(ContentNotifications::count(), 0);
        QVERIFY(ContentNotifications::carregado());
    }

    // An item the service dates far ahead is a fault: it would stay new after
    // every look and pull the announcement mark along. A few hours ahead is
    // the service's clock, and counts.
    void datasNoFuturo() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        TesteGateway::definirToken(a.contaComDispositivo());
        esperar(ContentNotifications::init());
        roteiro(a, listagem("stream_id", {kAgora + 400 * 86400LL, kAgora + 3 * 3600, kAgora - 60}, 1),
                listagem("series_id", {kAgora + 2 * 86400}, 9));
        esperar(ContentNotifications::refresh());
        QCOMPARE(datas(ContentNotifications::items()), (QList<qint64>{kAgora + 3 * 3600, kAgora - 60}));
        ContentNotifications::markAnnounced();
        QCOMPARE(ContentNotifications::lastAnnounced(), kAgora + 3 * 3600);
    }

    void vistoEAnunciado() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        TesteGateway::definirToken(a.contaComDispositivo());
        a.escrever("notif.json", notif(kAgora - 10000, kAgora - 3000));
        esperar(ContentNotifications::init());
        roteiro(a, listagem("stream_id", {kAgora - 1000, kAgora - 5000, kAgora - 20000}, 1),
                listagem("series_id", {kAgora - 2000}, 9));
        esperar(ContentNotifications::refresh());
        QCOMPARE(datas(ContentNotifications::items()), (QList<qint64>{kAgora - 1000, kAgora - 2000, kAgora - 5000}));
        QCOMPARE(datas(ContentNotifications::porAnunciar()), (QList<qint64>{kAgora - 1000, kAgora - 2000}));

        // Announced once: the second call writes nothing.
        ContentNotifications::markAnnounced();
        QCOMPARE(ContentNotifications::lastAnnounced(), kAgora - 1000);
        QCOMPARE(a.ler("notif.json"), notif(kAgora - 10000, kAgora - 1000));
        QVERIFY(ContentNotifications::porAnunciar().isEmpty());
        QFile::remove(AppPaths::file("notif.json"));
        ContentNotifications::markAnnounced();
        QVERIFY(!QFile::exists(AppPaths::file("notif.json")));

        // Seen: the badge drops to 0, a list taken before keeps what was shown.
        const auto mostrados = ContentNotifications::items();
        Relogio::fonte = [] { return kAgora + 60; };
        ContentNotifications::markSeen();
        QCOMPARE(ContentNotifications::count(), 0);
        QCOMPARE(mostrados.size(), 3);
        QCOMPARE(ContentNotifications::lastSeen(), kAgora + 60);  // the clock, not an item's date
        QCOMPARE(a.ler("notif.json"), notif(kAgora + 60, kAgora - 1000));

        // The next refresh counts only what came after.
        esperar(ContentNotifications::refresh());
        QCOMPARE(ContentNotifications::count(), 0);
    }

    void notificacaoDoSistema_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<QString>("titulo");  // empty: nothing sent
        QTest::addColumn<QString>("enviado");
        QTest::newRow("uma sem texto") << 1 << ""
                                       << "Chegou 1 novidade"
                                       << "Filmes e series novos no catalogo.";
        QTest::newRow("varias com texto") << 3 << "Duna e mais 2"
                                          << "Chegaram 3 novidades"
                                          << "Duna e mais 2";
        QTest::newRow("zero") << 0 << "x"
                              << ""
                              << "";
        QTest::newRow("negativo") << -2 << "x"
                                  << ""
                                  << "";
    }
    void notificacaoDoSistema() {
        QFETCH(int, n);
        QFETCH(QString, corpo);
        QFETCH(QString, titulo);
        QFETCH(QString, enviado);
        PlataformaFalsa plataforma;
        esperar(ContentNotifications::toastMac(n, corpo));
        if (titulo.isEmpty()) {
            QVERIFY(PlataformaFalsa::chamadas.isEmpty());
            return;
        }
        QCOMPARE(PlataformaFalsa::chamadas.size(), 1);
        QCOMPARE(PlataformaFalsa::chamadas[0].metodo, QStringLiteral("showNotification"));
        const QVariantMap arg = PlataformaFalsa::chamadas[0].argumento.toMap();
        QCOMPARE(arg.value("title").toString(), titulo);
        QCOMPARE(arg.value("body").toString(), enviado);
    }

    // Without a runner (one was there and is gone) the notification is dropped
    // quietly: the call ends, and nothing reaches the runner that left.
    void notificacaoSemRunner() {
        { PlataformaFalsa saiu; }
        QVERIFY(!CanalPlataforma::instalado());
        esperar(ContentNotifications::toastMac(2, QString()));
        QVERIFY(PlataformaFalsa::chamadas.isEmpty());
    }

    // After a session the refresh starts on its own, without being waited for.
    void refrescaDepoisDaSessao() {
        Ambiente a;
        Relogio::fonte = [] { return kAgora; };  // the world resets the clock
        TesteGateway::definirToken(a.contaComDispositivo());
        esperar(ContentNotifications::init());
        roteiro(a, listagem("stream_id", {kAgora - 1}, 1), QByteArray("[]"));
        esperar(Arranque::aposSessao());
        QTRY_VERIFY(ContentNotifications::carregado());
        QCOMPARE(ContentNotifications::count(), 1);
    }
};

QTEST_MAIN(NotificacoesTest)
#include "notificacoes_test.moc"
