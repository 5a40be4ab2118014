// Programme guide: time and text conversions, progress, replay start, the
// programme on air (cached, failures too), the day guide and replay addresses,
// against the simulator's guide, real panels' answers and malformed ones.
#include "ambiente.h"
#include "base/relogio.h"
#include "base/json_leniente.h"
#include "paineis.h"

#include "gateway/cache_agora.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <ctime>

using namespace velora;
using namespace velora::teste;

namespace {

// The process's time zone for the life of the object.
class FusoHorario {
public:
    // The old value and whether it existed are saved separately, because qgetenv returns an empty
    // array both for an unset variable and for one set to nothing. The destructor needs that
    // difference.
    explicit FusoHorario(const char* tz) : antes_(qgetenv("TZ")), tinha_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", tz);
        // Changing the environment is not enough: the C library keeps the zone it has already read
        // until tzset() runs again.
        tzset();
    }
    // Puts back the earlier state, so objects can nest: the inner one restores the zone of the
    // outer one, which then restores the zone from before the test.
    ~FusoHorario() {
        if (tinha_) qputenv("TZ", antes_);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray antes_;
    bool tinha_;
};

// Fills in only the texts. startRaw and the timestamps keep their defaults, which suits progress,
// since that is worked out from the HH:MM parts alone.
EpgEntry entrada(QString inicio, QString fim) {
    EpgEntry e;
    e.start = inicio;
    e.end = fim;
    return e;
}

// Encodes what a panel would send for this text. It reads up to the terminating zero, so it cannot
// be used for bytes that contain one.
QByteArray b64(const char* texto) { return QByteArray(texto).toBase64(); }

}  // namespace

// Qt Test runs the private slots one by one and calls a slot once for each row of the slot with
// the same name plus _data. Tests that send requests build their own Ambiente and set a device
// token before calling Gateway. Those that fix the clock or the time zone put it back, because
// both are state of the whole process.
class GuiaTest : public QObject {
    Q_OBJECT
private slots:
    // The rule behind these rows: the result is the first place in the text with two digits, a
    // colon and two digits, or an empty string if there is none. Neither the date nor the hour's
    // range is involved.
    void hhmm_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("data e hora") << "2024-05-01 20:30:00"
                                     << "20:30";
        QTest::newRow("so hora") << "07:05"
                                 << "07:05";
        // The offset is not applied. Other pairs in this text would fit too, such as 59:59 and
        // 01:00, but the leftmost one counts.
        QTest::newRow("iso com T") << "2024-05-01T23:59:59+01:00"
                                   << "23:59";
        QTest::newRow("epoch") << "1713304800"
                               << "";
        // A single digit before the colon does not match, and no zero is put in front of it.
        QTest::newRow("um digito") << "9:30"
                                   << "";
        // The match may start inside a number: from 123:456 it takes 23:45.
        QTest::newRow("primeiro par") << "123:456"
                                      << "23:45";
        QTest::newRow("vazio") << ""
                               << "";
    }
    void hhmm() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Gateway::hhmm(texto), esperado);
    }

    // Text is decoded only if it is complete, strict Base64 and the bytes are valid UTF-8;
    // otherwise it comes back as it was. Panels send both forms with nothing to tell them apart,
    // so the content has to decide.
    void dec_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("base64 de Telejornal") << QString::fromLatin1(b64("Telejornal")) << "Telejornal";
        QTest::newRow("base64 com acentos") << QString::fromLatin1(b64("Notícias às 20h")) << "Notícias às 20h";
        // The trimming comes after decoding, since these blanks are inside the encoded text.
        QTest::newRow("base64 com brancos a aparar") << QString::fromLatin1(b64("  Jornal \n")) << "Jornal";
        QTest::newRow("painel alemao") << "cGhvZW5peCBkZXIgdGFn"
                                       << "phoenix der tag";
        QTest::newRow("nao e base64") << "Telejornal da noite"
                                      << "Telejornal da noite";
        // The three bytes encode to four correct Base64 characters, but 0xff cannot occur in
        // UTF-8, so the encoded text itself is expected back.
        QTest::newRow("base64 de bytes que nao sao utf-8")
            << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64())
            << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
        QTest::newRow("nao ascii") << "Notícias"
                                   << "Notícias";
        QTest::newRow("uma letra") << "T"
                                   << "T";
        // Six letters of the Base64 alphabet, but not a multiple of four, so the title stays as it
        // is. A lenient decoder would turn it into garbage.
        QTest::newRow("grupo incompleto") << "Jornal"
                                          << "Jornal";
        // Two characters need two padding signs; with one, the length is three and the text is
        // left alone.
        QTest::newRow("preenchimento errado") << "TQ="
                                              << "TQ=";
        QTest::newRow("quatro letras validas") << "TWFy"
                                               << "Mar";  // a plain title that is Base64 is decoded
        QTest::newRow("vazio") << ""
                               << "";
    }
    void dec() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Gateway::dec(texto), esperado);
    }

    // ---- progress ------------------------------------------------------------------

    void progresso_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("agora");  // minutes since midnight
        QTest::addColumn<double>("esperado");
        // The end is before the start, so it belongs to the next day: 01:00 counts as minute 1500
        // and 00:30 as 1470. From 1380 that is 90 of 120 minutes, 0.75.
        QTest::newRow("23:00-01:00 as 00:30") << "23:00"
                                              << "01:00" << 30 << 0.75;
        QTest::newRow("23:00-01:00 as 23:30") << "23:00"
                                              << "01:00" << 23 * 60 + 30 << 0.25;
        QTest::newRow("a meio") << "20:00"
                                << "21:00" << 20 * 60 + 15 << 0.25;
        QTest::newRow("no inicio") << "20:00"
                                   << "21:00" << 20 * 60 << 0.0;
        // 90 minutes into a programme of 60 would be 1.5; the share is capped at 1.
        QTest::newRow("depois do fim") << "20:00"
                                       << "21:00" << 21 * 60 + 30 << 1.0;
        // Only the times are used, as the current minute carries no date: 60 of 120 minutes.
        QTest::newRow("datas completas") << "2024-05-01 20:00:00"
                                         << "2024-05-01 22:00:00" << 21 * 60 << 0.5;
        QTest::newRow("sem HH:MM no inicio") << ""
                                             << "21:00" << 20 * 60 << 0.0;
        // An epoch has no HH:MM, so the length is unknown and the share is 0, although the start
        // is readable.
        QTest::newRow("fim em epoch") << "20:00"
                                      << "1713304800" << 20 * 60 + 30 << 0.0;
        // Our choice for a programme without length: no share shown.
        QTest::newRow("duracao zero") << "20:00"
                                      << "20:00" << 20 * 60 << 0.0;
        // Equal times must not be taken as a full day across midnight, which would give 120 of
        // 1440 minutes here.
        QTest::newRow("duracao zero mais tarde") << "20:00"
                                                 << "20:00" << 22 * 60 << 0.0;
    }
    // progressAos takes the minute as an argument, so these rows depend on neither the clock nor
    // the time zone.
    void progresso() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(int, agora);
        QFETCH(double, esperado);
        QCOMPARE(entrada(inicio, fim).progressAos(agora), esperado);
    }

    // progress() reads the local clock: 00:30 in Lisbon is 23:30 UTC the day before.
    void progressoPeloRelogioLocal() {
        FusoHorario lisboa("Europe/Lisbon");
        Relogio::fonte = [] { return qint64(1714606200); };  // 2024-05-01 23:30 UTC = 00:30 in Lisbon (WEST)
        QCOMPARE(entrada("23:00", "01:00").progress(), 0.75);
        // The instant stays the same and only the zone changes: 23:30 is 30 of 120 minutes. This
        // object is destroyed before the Lisbon one, so the zones are undone in the right order.
        FusoHorario utc("UTC");
        QCOMPARE(entrada("23:00", "01:00").progress(), 0.25);
        // The clock source is shared by the whole process; left in place, it would hold later
        // tests at this instant.
        Relogio::fonte = nullptr;
    }

    // A programme is past only when its end lies strictly before the current second. In the very
    // second of its end it is not past yet, and without a known end it never counts as past.
    void passado() {
        Relogio::fonte = [] { return qint64(1714600000); };
        EpgEntry e;
        QVERIFY(!e.isPast());  // stopTs unknown
        e.stopTs = 1714599999;
        QVERIFY(e.isPast());
        e.stopTs = 1714600000;
        QVERIFY(!e.isPast());
        e.stopTs = 1714600001;
        QVERIFY(!e.isPast());
        Relogio::fonte = nullptr;
    }

    // The expected form is date, colon, hour, dash, minute. The panel's own text is preferred and
    // copied without conversion; the timestamp serves only when that text has no full date and
    // time, and is then turned into local time.
    void inicioDoReplay_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("startRaw");
        QTest::addColumn<qint64>("startTs");
        QTest::addColumn<QString>("esperado");
        // Three zones far apart give the same result, which shows that the text is not converted.
        // The timestamp beside it, 2024-04-24 23:06 UTC, would give another day if it were used.
        for (const char* tz : {"UTC", "Asia/Tokyo", "America/Sao_Paulo"}) {
            QTest::addRow("texto do painel em %s", tz)
                << QByteArray(tz) << "2024-05-01 20:30:00" << qint64(1714000000) << "2024-05-01:20-30";
            QTest::addRow("texto com T em %s", tz)
                << QByteArray(tz) << "2024-05-01T20:30" << qint64(0) << "2024-05-01:20-30";
        }
        // 1714591800 is 2024-05-01 19:30 UTC.
        QTest::newRow("so timestamp em UTC") << QByteArray("UTC") << "" << qint64(1714591800) << "2024-05-01:19-30";
        // Lisbon is one hour ahead of UTC in May, so 19:30 becomes 20:30.
        QTest::newRow("so timestamp em Lisboa")
            << QByteArray("Europe/Lisbon") << "" << qint64(1714591800) << "2024-05-01:20-30";
        // Nine hours ahead, 19:30 becomes 04:30 of the next day, so the date has to be converted
        // along with the time.
        QTest::newRow("so timestamp em Toquio")
            << QByteArray("Asia/Tokyo") << "" << qint64(1714591800) << "2024-05-02:04-30";
        // A time alone cannot name the day of a replay, so 20:30 is dropped and the result is
        // 19:30 from the timestamp.
        QTest::newRow("texto sem data usa o timestamp")
            << QByteArray("UTC") << "20:30" << qint64(1714591800) << "2024-05-01:19-30";
        QTest::newRow("nada") << QByteArray("UTC") << "" << qint64(0) << "";
        // The same moment in milliseconds lies in the year 56 303: no start the request can take.
        QTest::newRow("timestamp em milissegundos") << QByteArray("UTC") << "" << qint64(1714591800000) << "";
    }
    void inicioDoReplay() {
        QFETCH(QByteArray, tz);
        QFETCH(QString, startRaw);
        QFETCH(qint64, startTs);
        QFETCH(QString, esperado);
        // Set before catchupStart() is called and undone when the row ends, so that no row
        // inherits the zone of the one before.
        FusoHorario fuso(tz.constData());
        EpgEntry e;
        e.startRaw = startRaw;
        e.startTs = startTs;
        QCOMPARE(e.catchupStart(), esperado);
    }

    // ---- programme on air ----------------------------------------------------------

    // How long an answer of the programme on air stays cached: to the end of
    // its programme by the local clock.
    void validadeDoProgramaNoAr_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("agora");  // HH:MM:SS on 2024-05-01, UTC
        QTest::addColumn<int>("segundos");   // from now to the end; -1: kept for the process
        // From 20:30:15 to 21:00:00 is 29 minutes and 45 seconds: the seconds of the current time
        // count, although the programme's times have none.
        QTest::newRow("a meio") << "20:00"
                                << "21:00"
                                << "20:30:15" << 29 * 60 + 45;
        // The end is tomorrow's 00:30, 45 minutes ahead, and not today's, which is long gone.
        QTest::newRow("passa da meia-noite") << "23:30"
                                             << "00:30"
                                             << "23:45:00" << 45 * 60;
        // Here now is already after midnight, so the end is today's 01:00 and no day may be added
        // to it.
        QTest::newRow("comecou ontem") << "23:00"
                                       << "01:00"
                                       << "00:30:00" << 30 * 60;
        // The end was ten minutes ago. Moving it to the next day would keep the old programme for
        // almost 24 hours; a wait of 60 seconds lets the panel be asked again soon.
        QTest::newRow("ja acabou: pergunta daqui a um minuto") << "20:00"
                                                               << "21:00"
                                                               << "21:10:00" << 60;
        QTest::newRow("sem fim") << "20:00"
                                 << ""
                                 << "20:30:00" << -1;
        // With no length there is no end to wait for, so this is treated like a missing end.
        QTest::newRow("fim igual ao inicio") << "20:00"
                                             << "20:00"
                                             << "20:30:00" << -1;
        QTest::newRow("sem programa") << "-"
                                      << ""
                                      << "20:30:00" << -1;
    }
    void validadeDoProgramaNoAr() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, agora);
        QFETCH(int, segundos);
        // The programme's times are read in local time, so UTC makes them agree with the instant
        // built below.
        FusoHorario fuso("UTC");
        NowNext nn;
        // A dash leaves now without a value, which is how NowNext says that there is no programme.
        if (inicio != QLatin1String("-")) nn.now = EpgEntry{.start = inicio, .end = fim};
        const qint64 t =
            QDateTime(QDate(2024, 5, 1), QTime::fromString(agora, QStringLiteral("HH:mm:ss")), QTimeZone::utc())
                .toSecsSinceEpoch();
        // The result is an absolute time in epoch seconds, or nothing when the answer has no
        // expiry. The comparison takes t away to get the seconds in the table.
        const auto ate = CacheAgora::validade(nn, t);
        if (segundos < 0) QVERIFY(!ate);
        else QCOMPARE(ate.value_or(0) - t, qint64(segundos));
    }

    void programaNoArDoSimuladorEEmCache() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Takes a channel from the simulator's own catalogue, because the answer comes from its
        // guide and not from a scripted body.
        const QString id = QString::number(a.sim->catalogo().canais().first().id);
        const NowNext nn = esperar(Gateway::nowNext(id));
        QVERIFY(nn.now);
        QVERIFY(!nn.now->title.isEmpty());
        QVERIFY(nn.now->description.endsWith(u'.'));  // decoded: Base64 has no full stops
        // Converting again changes nothing, which shows that start already holds only HH:MM and
        // not the full date.
        QCOMPARE(nn.now->start, Gateway::hhmm(nn.now->start));
        // The short guide fills in only the display times. An entry from here therefore has no
        // start or length for catchupUrl; those come from dayEpg.
        QVERIFY(nn.now->startRaw.isEmpty() && nn.now->startTs == 0 && nn.now->stopTs == 0);
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/xt"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].query, QStringLiteral("action=get_short_epg&stream_id=%1&limit=2").arg(id));
        // Same channel, same answer, and the count below stays at one: the second call never
        // reached the network.
        QCOMPARE(esperar(Gateway::nowNext(id)), nn);
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).size(), 1);
        QCOMPARE(Gateway::guiaGuardado().value(id), nn);
    }

    // A failure is cached too: the channel is not asked again in this process.
    void falhaDoProgramaNoArFicaEmCache() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = 500, .corpo = "<html>"});
        QCOMPARE(esperar(Gateway::nowNext(QStringLiteral("7"))), NowNext{});
        // With the script gone, the simulator answers for itself again. An empty result can now
        // only come from the cache, which the single request below confirms.
        a.sim->limparRoteiros();
        QCOMPARE(esperar(Gateway::nowNext(QStringLiteral("7"))), NowNext{});
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).size(), 1);
        // The key is there with an empty NowNext, so a channel that failed differs from one never
        // asked about.
        QVERIFY(Gateway::guiaGuardado().contains(QStringLiteral("7")));
    }

    // The first entry of the list becomes the programme on air, but one malformed entry anywhere
    // discards the whole answer. A field of the wrong type does not; it only leaves that field
    // without a useful value.
    void programaNoArCorpos_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("titulo");  // "-": no programme
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("noAr");
        // (No raw strings with an odd number of quotes: moc misreads them.)
        QTest::newRow("um programa")
            << QByteArray(R"({"epg_listings":[{"title":)") + '"' + b64("Telejornal") + '"' +
                   R"(,"start":"2024-05-01 20:00:00","end":"2024-05-01 21:00:00","now_playing":1},{"title":"x"}]})"
            << "Telejornal"
            << "21:00" << true;
        // The short guide does not fall back to "stop", so the end stays empty. The day guide
        // does, as guiaDoDia shows.
        QTest::newRow("now_playing texto e fim so em stop")
            << QByteArray(R"({"epg_listings":[{"title":"T","start":"20:00","stop":"21:00","now_playing":"1"}]})") << "T"
            << "" << true;
        // A null title still makes a programme, with an empty title; that is not the same as no
        // programme.
        QTest::newRow("titulo nulo") << QByteArray(R"({"epg_listings":[{"title":null,"now_playing":0}]})") << ""
                                     << "" << false;
        QTest::newRow("lista vazia") << QByteArray(R"({"epg_listings":[]})") << "-"
                                     << "" << false;
        QTest::newRow("lista em vez de objeto") << QByteArray(R"([{"title":"T"}])") << "-"
                                                << "" << false;
        QTest::newRow("epg_listings objeto") << QByteArray(R"({"epg_listings":{"0":{"title":"T"}}})") << "-"
                                             << "" << false;
        // The first entry is fine and would be enough, yet the number after it makes the whole
        // list invalid.
        QTest::newRow("entrada que nao e objeto") << QByteArray(R"({"epg_listings":[{"title":"T"},3]})") << "-"
                                                  << "" << false;
        QTest::newRow("json cortado") << QByteArray(R"({"epg_listings":[{"title":"T")") << "-"
                                      << "" << false;
        // The list in the title is kept as its JSON text. A boolean true does not count as on air,
        // whereas the number 1 and the text "1" do in the rows above.
        QTest::newRow("tipos errados")
            << QByteArray(R"({"epg_listings":[{"title":[1],"start":5,"end":{},"now_playing":true}]})") << "[1]"
            << "" << false;
    }
    void programaNoArCorpos() {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, titulo);
        QFETCH(QString, fim);
        QFETCH(bool, noAr);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // Every row asks for channel 1 and expects its own body, so this relies on the programme
        // cache starting empty for each row.
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
        const NowNext nn = esperar(Gateway::nowNext(QStringLiteral("1")));
        // Returns early because the checks below read through nn.now, which has no value here.
        if (titulo == QLatin1String("-")) {
            QVERIFY(!nn.now);
            return;
        }
        QVERIFY(nn.now);
        QCOMPARE(nn.now->title, titulo);
        QCOMPARE(nn.now->end, fim);
        QCOMPARE(nn.now->nowPlaying, noAr);
    }

    // ---- day guide -----------------------------------------------------------------

    void guiaDoDia() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        // A carries both names for its end and its end timestamp, to show which wins; B has only
        // the second choices; C has null or unreadable values throughout. Timestamps come as
        // numbers and as text, and both have to be read.
        const QByteArray corpo = R"({"epg_listings":[
            {"title":"A","start":"2024-05-01 20:00:00","end":"2024-05-01 21:00:00","stop":"2024-05-01 22:00:00",
             "start_timestamp":"1714593600","stop_timestamp":1714597200,"end_timestamp":"1","now_playing":"1"},
            {"title":"B","start":"2024-05-01 21:00:00","stop":"2024-05-01 22:00:00",
             "start_timestamp":1714597200,"end_timestamp":"1714600800"},
            {"title":"C","start":null,"end":null,"stop_timestamp":null,"end_timestamp":"x","start_timestamp":"abc"}]})";
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = corpo});
        const auto dia = esperar(Gateway::dayEpg(QStringLiteral("5")));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/xt")).last().query,
                 QStringLiteral("action=get_simple_data_table&stream_id=5"));
        QCOMPARE(dia.size(), 3);
        QCOMPARE(dia[0].end, QStringLiteral("21:00"));  // "end" wins over "stop"
        QCOMPARE(dia[0].stopTs, 1714597200);            // "stop_timestamp" wins over "end_timestamp"
        // The full text is kept beside the shortened start, because catchupStart() needs the date.
        QCOMPARE(dia[0].startRaw, QStringLiteral("2024-05-01 20:00:00"));
        QVERIFY(dia[0].nowPlaying);
        QCOMPARE(dia[1].end, QStringLiteral("22:00"));  // from "stop"
        QCOMPARE(dia[1].startTs, 1714597200);
        QCOMPARE(dia[1].stopTs, 1714600800);  // from "end_timestamp"
        // Null times give empty texts, and a timestamp that is not a number gives 0, which means
        // unknown. The entry itself stays in the list.
        QCOMPARE(dia[2].start, QString());
        QCOMPARE(dia[2].startRaw, QString());
        QCOMPARE(dia[2].startTs, 0);
        QCOMPARE(dia[2].stopTs, 0);
    }

    void guiaDoDiaFalhaDaListaVazia_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("nao e json") << 200 << QByteArray("<html>");
        QTest::newRow("lista") << 200 << QByteArray("[]");
        QTest::newRow("sem epg_listings") << 200 << QByteArray(R"({"user_info":{}})");
        QTest::newRow("entrada que nao e objeto") << 200 << QByteArray(R"({"epg_listings":[{"title":"A"},"B"]})");
        // The JSON is well formed except for one byte that is not UTF-8, and that is enough to
        // reject the whole document.
        QTest::newRow("utf-8 invalido") << 200 << QByteArray("{\"epg_listings\":[{\"title\":\"\xff\"}]}");
        // It is empty because the body has no epg_listings, not because of the 500.
        QTest::newRow("500") << 500 << QByteArray("{}");
    }
    void guiaDoDiaFalhaDaListaVazia() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.status = status, .corpo = corpo});
        // The caller gets the same empty list for a failure as for a day without programmes and
        // cannot tell them apart.
        QVERIFY(esperar(Gateway::dayEpg(QStringLiteral("5"))).isEmpty());
    }

    // The status is not looked at: a guide in a 404 answer is read all the same.
    void guiaComStatusDeErroLidaNaMesma() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       sim::Resposta{.status = 404, .corpo = R"({"epg_listings":[{"title":"A"}]})"});
        // It also shows that an entry with nothing but a title is accepted.
        QCOMPARE(esperar(Gateway::dayEpg(QStringLiteral("5"))).size(), 1);
    }

    void paineisReais() {
        EXIGIR_PAINEIS();
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        FusoHorario utc("UTC");
        // Short guides: XUI's "end" is an epoch, so only the start has a time.
        for (const QString& f : paineis(QStringLiteral("get_short_epg"))) {
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = lerPainel(f)});
            // The file name serves as the channel id. Every file thus has its own cache key; with
            // a fixed id, the second file would be answered from the first one's entry.
            const NowNext nn = esperar(Gateway::nowNext(f));
            QVERIFY2(nn.now, qPrintable(f));
            QVERIFY(!nn.now->start.isEmpty());
            QCOMPARE(nn.now->end, QString());
            // A trailing equals sign would be Base64 padding, a sign that the title was not
            // decoded.
            QVERIFY(!nn.now->title.isEmpty() && !nn.now->title.endsWith(u'='));
        }
        // Read from the cache that the loop has just filled, without another request.
        const NowNext phoenix = Gateway::guiaGuardado().value(QStringLiteral("get_short_epg.pauli2406.json"));
        QCOMPARE(phoenix.now->title, QStringLiteral("phoenix der tag"));
        QVERIFY(phoenix.now->description.contains(QStringLiteral("hintergründigeren")));
        QCOMPARE(phoenix.now->start, QStringLiteral("23:00"));

        for (const QString& f : paineis(QStringLiteral("get_simple_data_table"))) {
            a.sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.corpo = lerPainel(f)});
            const auto dia = esperar(Gateway::dayEpg(f));
            QVERIFY2(!dia.isEmpty(), qPrintable(f));
            for (const EpgEntry& e : dia) {
                // A replay needs both timestamps in this order, as its length is their difference.
                QVERIFY(e.startTs > 0 && e.stopTs > e.startTs);
                QVERIFY(!e.catchupStart().isEmpty());
                QVERIFY(!e.nowPlaying);  // the int 0
            }
        }
        a.sim->roteiro(QStringLiteral("/api/v1/xt"),
                       sim::Resposta{.corpo = lerPainel(QStringLiteral("get_simple_data_table.pauli2406.json"))});
        const auto tagesschau = esperar(Gateway::dayEpg(QStringLiteral("x")));
        QCOMPARE(tagesschau[0].title, QStringLiteral("Tagesschau"));
        QCOMPARE(tagesschau[0].start, QStringLiteral("01:33"));
        QCOMPARE(tagesschau[0].end, QStringLiteral("01:35"));
        QCOMPARE(tagesschau[0].catchupStart(), QStringLiteral("2024-04-09:01-33"));
    }

    // ---- replay --------------------------------------------------------------------

    void enderecoDoReplay() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        QString arquivado;
        // There is no break, so the last channel that fits is used. Any archived television
        // channel will do.
        for (const auto& c : a.sim->catalogo().canais())
            if (c.arquivo && !c.radio) arquivado = QString::number(c.id);
        QVERIFY(!arquivado.isEmpty());
        EpgEntry e;
        // The text says 20:30 and the timestamp 19:30 UTC, so the request shows which is used
        // where: the start comes from the text, the duration from the timestamps, 3600 seconds or
        // 60 minutes.
        e.startRaw = QStringLiteral("2024-05-01 20:30:00");
        e.startTs = 1714591800;
        e.stopTs = 1714595400;
        const auto url = esperar(Gateway::catchupUrl(arquivado, e));
        const auto pedido = a.pedidos(QStringLiteral("/api/v1/stream")).last();
        // The colon in the start has to be percent-encoded in the query; the address that comes
        // back has it plain again.
        QCOMPARE(pedido.query,
                 QStringLiteral("type=timeshift&id=%1&start=2024-05-01%3A20-30&duration=60").arg(arquivado));
        QCOMPARE(url,
                 a.sim->urlBase() + QStringLiteral("/timeshift/demo/velora/60/2024-05-01:20-30/%1.ts").arg(arquivado));

        // A channel without archive: the gateway answers 404, which gives none.
        QString semArquivo;
        for (const auto& c : a.sim->catalogo().canais())
            if (!c.arquivo) semArquivo = QString::number(c.id);
        QCOMPARE(esperar(Gateway::catchupUrl(semArquivo, e)), std::nullopt);
    }

    // Each row lacks either a start or a length of at least one whole minute, and catchupUrl needs
    // both.
    void replaySemPedido_data() {
        QTest::addColumn<QString>("startRaw");
        QTest::addColumn<qint64>("startTs");
        QTest::addColumn<qint64>("stopTs");
        // The start is known from the text, but without timestamps the length is zero.
        QTest::newRow("sem timestamps") << "2024-05-01 20:30:00" << qint64(0) << qint64(0);
        QTest::newRow("fim antes do inicio") << "2024-05-01 20:30:00" << qint64(1714595400) << qint64(1714591800);
        // 59 seconds are zero whole minutes; one second more would make a duration of 1.
        QTest::newRow("menos de um minuto") << "2024-05-01 20:30:00" << qint64(1714591800) << qint64(1714591859);
        // The length alone would pass here, since the end minus 0 is a huge number of minutes. The
        // missing start is what stops it.
        QTest::newRow("sem inicio") << "" << qint64(0) << qint64(1714591800);
    }
    void replaySemPedido() {
        QFETCH(QString, startRaw);
        QFETCH(qint64, startTs);
        QFETCH(qint64, stopTs);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        EpgEntry e;
        e.startRaw = startRaw;
        e.startTs = startTs;
        e.stopTs = stopTs;
        QCOMPARE(esperar(Gateway::catchupUrl(QStringLiteral("1"), e)), std::nullopt);
        // The refusal comes before anything is sent, so the result is not just a failed answer
        // from the gateway.
        QVERIFY(a.pedidos(QStringLiteral("/api/v1/stream")).isEmpty());
    }

    void respostasDoReplay_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("esperado");  // empty: none
        // JSON allows the slash to be escaped; the address must come out with plain slashes.
        QTest::newRow("url") << 200 << QByteArray(R"({"url":"https:\/\/m\/x.ts"})") << "https://m/x.ts";
        QTest::newRow("url vazia") << 200 << QByteArray(R"({"url":""})") << "";
        QTest::newRow("url nula") << 200 << QByteArray(R"({"url":null})") << "";
        QTest::newRow("sem url") << 200 << QByteArray(R"({})") << "";
        QTest::newRow("lista") << 200 << QByteArray(R"(["https:\/\/m\/x.ts"])") << "";
        QTest::newRow("nao e json") << 200 << QByteArray("https://m/x.ts") << "";
        // The body is the same as in the first row, so the status decides. This differs from the
        // day guide, where it is ignored.
        QTest::newRow("status 302 com url") << 302 << QByteArray(R"({"url":"https:\/\/m\/x.ts"})") << "";
    }
    void respostasDoReplay() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, esperado);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->roteiro(QStringLiteral("/api/v1/stream"), sim::Resposta{.status = status, .corpo = corpo});
        // Without startRaw the start comes from the timestamp, which is enough for the request to
        // be sent and the scripted answer to be read.
        EpgEntry e;
        e.startTs = 1714591800;
        e.stopTs = 1714595400;
        const auto url = esperar(Gateway::catchupUrl(QStringLiteral("1"), e));
        QCOMPARE(url.value_or(QString()), esperado);
        // value_or() gives an empty text both for no value and for an empty address. This line
        // makes sure that an empty address is reported as none.
        QCOMPARE(url.has_value(), !esperado.isEmpty());
    }
};

// Supplies main(), which creates the Qt application and runs the slots. The .moc include after it
// is needed because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(GuiaTest)
#include "guia_test.moc"
