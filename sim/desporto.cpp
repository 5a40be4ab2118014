/*
 * Answers a sports feed and its team badges from fixed tables and the service's clock. A request
 * for the feed reads the clock and the Host header, and the scenario chosen at registration
 * decides the body: ordinary matches, odd ones, a wrong shape or an error. Kick-offs, live minutes
 * and scores are computed from the time on each request, so no match state is kept between calls.
 * Badge addresses inside the feed point back to the same host, where routes registered alongside
 * it draw the pictures.
 */
#include "desporto.h"

#include "desenho.h"
#include "rotas.h"
#include "servico.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace velora::sim {

namespace {

// slug names the team in code and in its badge address, so it must be 1 to 20 lower-case ASCII
// letters to pass the pattern in emblema. The other two are UTF-8 and must be read with fromUtf8,
// or the accents break.
struct Equipa {
    const char* slug;
    const char* nome;
    const char* curto;
};

// A row added here gets its badge route too, as registar loops over this table.
constexpr Equipa kEquipas[] = {
    {"benfica", "Sport Lisboa e Benfica", "Benfica"},
    {"porto", "Futebol Clube do Porto", "FC Porto"},
    {"sporting", "Sporting Clube de Portugal", "Sporting CP"},
    {"braga", "Sporting Clube de Braga", "SC Braga"},
    {"vitoria", "Vitória Sport Clube", "Vitória SC"},
    {"famalicao", "Futebol Clube de Famalicão", "Famalicão"},
    {"estoril", "Estoril Praia", "Estoril"},
    {"tondela", "Clube Desportivo de Tondela", "Tondela"},
    {"arsenal", "Arsenal Football Club", "Arsenal"},
    {"liverpool", "Liverpool Football Club", "Liverpool"},
    {"chelsea", "Chelsea Football Club", "Chelsea"},
    {"city", "Manchester City Football Club", "Man City"},
    {"real", "Real Madrid Club de Fútbol", "Real Madrid"},
    {"atletico", "Club Atlético de Madrid", "Atlético"},
    {"barca", "Futbol Club Barcelona", "Barcelona"},
    {"sevilla", "Sevilla Fútbol Club", "Sevilha"},
    {"bayern", "FC Bayern München", "Bayern"},
    {"inter", "FC Internazionale Milano", "Inter"},
};

// Exact match on the slug; nullptr for an unknown or empty one, which emblema turns into a 404.
const Equipa* equipaDe(const QString& slug) {
    for (const Equipa& e : kEquipas)
        if (slug == QLatin1String(e.slug)) return &e;
    return nullptr;
}

// slug must be in kEquipas, because the row found is used without a test. base is the scheme and
// host without a final slash.
QJsonObject equipa(const char* slug, const QString& base) {
    const Equipa* e = equipaDe(QString::fromLatin1(slug));
    return {{"crest", base + QStringLiteral("/sim/emblemas/%1.png").arg(QLatin1String(slug))},
            {"short", QString::fromUtf8(e->curto)},
            {"name", QString::fromUtf8(e->nome)}};
}

// Fixed to UTC, so the text ends in "Z" and does not depend on the machine's time zone: 0 gives
// "1970-01-01T00:00:00Z".
QString iso(qint64 segundos) { return QDateTime::fromSecsSinceEpoch(segundos, QTimeZone::utc()).toString(Qt::ISODate); }

// Holds only what every scheduled or played match has. Score, minute and channels are inserted by
// the callers, so a match can go without them.
QJsonObject jogo(const QString& comp, QJsonObject casa, QJsonObject fora, const QString& estado, qint64 inicio) {
    return {{"comp", comp}, {"home", casa}, {"away", fora}, {"status", estado}, {"utc", iso(inicio)}};
}

QJsonObject placar(int h, int a) { return {{"h", h}, {"a", a}}; }

// A live match in a two-hour cycle that starts `desvio` seconds into the
// clock's cycle: first half with stoppage time, half time, second half, full
// time. Goals fall at fixed minutes, so the score follows the minute.
QJsonObject aoVivo(qint64 agora, qint64 desvio, const QString& comp, QJsonObject casa, QJsonObject fora,
                   bool nomesAlternativos, const QList<int>& golosCasa, const QList<int>& golosFora,
                   const QJsonArray& canais) {
    constexpr qint64 kCiclo = 2 * 3600;
    // Integer division finds the latest cycle start that is not after agora, given agora is at
    // least desvio. With agora 10000 and desvio 3600, 6400 / 7200 is 0, so the match began at 3600
    // and 106 minutes have passed.
    const qint64 inicio = (agora - desvio) / kCiclo * kCiclo + desvio;
    const qint64 passados = (agora - inicio) / 60;  // whole minutes since kick-off
    QString estado;
    QJsonValue minuto;
    int jogado = 0;  // the match minute the score has reached
    // Minutes 0 to 46 since kick-off are match minutes 1 to 47; the last two are written "45+1"
    // and "45+2".
    if (passados < 47) {
        // The alternative names are other words for the same states, so one feed can show both
        // vocabularies.
        estado = nomesAlternativos ? QStringLiteral("LIVE") : QStringLiteral("IN_PLAY");
        const qint64 m = passados + 1;
        minuto = m <= 45 ? QJsonValue(m) : QJsonValue(QStringLiteral("45+%1").arg(m - 45));
        // Held at 45 in stoppage time, so that a goal listed for minute 46 or later cannot count
        // before the second half.
        jogado = int(qMin<qint64>(m, 45));
    } else if (passados < 62) {
        // Half time lasts 15 minutes, from 47 to 61.
        estado = nomesAlternativos ? QStringLiteral("PAUSED") : QStringLiteral("HALFTIME");
        jogado = 45;
    } else if (passados < 111) {
        estado = nomesAlternativos ? QStringLiteral("LIVE") : QStringLiteral("IN_PLAY");
        // The second half starts again at 46 whatever the stoppage time was. At 106 minutes passed
        // this gives 90, and at 110 it gives 94, written "90+4".
        const qint64 m = 46 + (passados - 62);
        minuto = m <= 90 ? QJsonValue(m) : QJsonValue(QStringLiteral("90+%1").arg(m - 90));
        jogado = int(qMin<qint64>(m, 90));
    } else {
        // Minutes 111 to 119 show the final result, then the next cycle starts again at nil-nil.
        estado = QStringLiteral("FINISHED");
        jogado = 90;
    }
    // Counts the goals up to the minute reached, in any order of the list. Home goals at 12 and 71
    // give 0 at minute 11, 1 at half time and 2 at the end.
    const auto golos = [jogado](const QList<int>& minutos) {
        int n = 0;
        for (int m : minutos) n += m <= jogado ? 1 : 0;
        return n;
    };
    QJsonObject o = jogo(comp, std::move(casa), std::move(fora), estado, inicio);
    o.insert(QStringLiteral("score"), placar(golos(golosCasa), golos(golosFora)));
    if (!minuto.isUndefined()) o.insert(QStringLiteral("minute"), minuto);
    o.insert(QStringLiteral("chs"), canais);
    return o;
}

// A JSON document has a list or an object at its top. Any value that is neither would come out as
// an empty object.
QByteArray compacto(const QJsonValue& v) {
    if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Builds the ordinary feed: two live matches, then fixtures, then finished ones. Between them they
// cover the optional fields, being present or left out, and several words for the same state.
QJsonArray jogosNormais(qint64 agora, const QString& base) {
    const QString liga = QStringLiteral("Liga Portugal");
    const QString premier = QStringLiteral("Premier League");
    const QString campeoes = QStringLiteral("Liga dos Campeões");
    const QString taca = QStringLiteral("Taça de Portugal");
    const QString laliga = QStringLiteral("LaLiga");
    // Rounding down keeps the times still between requests: 10000 becomes 9900, and changes only
    // when the next quarter hour begins.
    const qint64 quarto = agora / 900 * 900;  // kick-offs on the quarter hour
    const auto e = [&base](const char* slug) { return equipa(slug, base); };

    QJsonArray r;
    // The two live matches run an hour apart. While one shows its final result (minutes 111 to
    // 119) the other is at 51 to 59, which is half time, so they are never both finished.
    r << aoVivo(agora, 0, liga, e("benfica"), e("porto"), false, {12, 71}, {38},
                QJsonArray{QStringLiteral("Sport TV 1"), QStringLiteral("Sport TV 1 HD")});
    r << aoVivo(agora, 3600, premier, e("arsenal"), e("liverpool"), true, {55}, {9, 88},
                QJsonArray{QStringLiteral("DAZN 1")});

    // Fixtures.
    QJsonObject o = jogo(laliga, e("barca"), e("sevilla"), QStringLiteral("TIMED"), quarto + 3 * 3600);
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("DAZN 2")});
    // The list takes its own copy, so o can be given a new match afterwards.
    r << o;
    o = jogo(campeoes, e("bayern"), e("inter"), QStringLiteral("SCHEDULED"), quarto + 27 * 3600);
    // Several channels for one match, one of them with a long name that has accents and brackets.
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("Eleven 1"), QStringLiteral("Eleven 2"),
                                               QStringLiteral("Eleven 3 (áudio em inglês)")});
    r << o;
    // The away team with its full name only, and no badge.
    o = jogo(campeoes, e("real"), QJsonObject{{"name", QStringLiteral("Manchester City Football Club")}},
             QStringLiteral("SCHEDULED"), quarto + 28 * 3600);
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("Eleven 1")});
    r << o;
    // No score and no channels yet.
    r << jogo(taca, e("estoril"), e("tondela"), QStringLiteral("SCHEDULED"), quarto + 74 * 3600);
    // Badges that fail: one the host does not have, one that is an HTML page, one empty.
    QJsonObject semEmblema = e("vitoria");
    // insert replaces the address that equipa put there. This slug has no team, so its route
    // answers 404.
    semEmblema.insert(QStringLiteral("crest"), base + QStringLiteral("/sim/emblemas/desconhecido.png"));
    QJsonObject paginaEmVezDeEmblema = e("famalicao");
    // This address ends in .png but answers with HTML, so the name alone does not tell a client
    // what it gets.
    paginaEmVezDeEmblema.insert(QStringLiteral("crest"), base + QStringLiteral("/sim/emblemas/pagina.png"));
    o = jogo(liga, semEmblema, paginaEmVezDeEmblema, QStringLiteral("SCHEDULED"), quarto + 50 * 3600);
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("Sport TV 2")});
    r << o;
    QJsonObject emblemaVazio = e("braga");
    // The key stays, with empty text as its value, which differs from a team without any crest.
    emblemaVazio.insert(QStringLiteral("crest"), QString());
    // A home team with nothing, and no kick-off time: the state and the time stay blank.
    QJsonObject semHora{
        {"comp", liga}, {"home", QJsonObject{}}, {"away", emblemaVazio}, {"status", QStringLiteral("POSTPONED")}};
    // Built by hand because jogo would always add a kick-off time.
    r << semHora;

    // Finished today and yesterday.
    o = jogo(liga, e("sporting"), e("braga"), QStringLiteral("FINISHED"), quarto - 5 * 3600);
    o.insert(QStringLiteral("score"), placar(2, 1));
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("Sport TV 1")});
    r << o;
    // The four finished matches use four state words, "FINISHED", "ft", "PEN" and "AET", and this
    // one is in lower case as well.
    o = jogo(premier, e("chelsea"), e("city"), QStringLiteral("ft"), quarto - 22 * 3600);
    // Nil-nil is a real score here, unlike the cup fixture above that has no score key at all.
    o.insert(QStringLiteral("score"), placar(0, 0));
    // No channels are inserted, though the match has a score: the two fields are independent.
    r << o;
    o = jogo(taca, e("vitoria"), e("famalicao"), QStringLiteral("PEN"), quarto - 26 * 3600);
    // A level score beside "PEN": the object carries nothing that says who won.
    o.insert(QStringLiteral("score"), placar(1, 1));
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("RTP 1"), QStringLiteral("Sport TV 1")});
    r << o;
    o = jogo(laliga, e("real"), e("atletico"), QStringLiteral("AET"), quarto - 30 * 3600);
    o.insert(QStringLiteral("score"), placar(3, 2));
    r << o;
    return r;
}

// Builds a feed that is valid JSON in the expected outer shape but holds wrong types, extreme
// lengths and elements that are not matches. The objects come first and a normal fixture last, so
// a reader that gives up at the first bad element never reaches the good one.
QJsonArray jogosEstranhos(qint64 agora, const QString& base) {
    const qint64 quarto = agora / 900 * 900;
    QJsonArray r;
    // Teams as text, a score that is a list, a state nobody knows.
    r << QJsonObject{{"comp", QStringLiteral("Liga Portugal")},
                     {"home", QStringLiteral("Benfica")},
                     {"away", 7},
                     {"score", QJsonArray{1, 2}},
                     {"status", QStringLiteral("ABANDONADO")},
                     {"utc", iso(quarto + 3600)}};
    // Scores in words and null, a minute that is an object, channels as text.
    r << QJsonObject{{"comp", QStringLiteral("Liga Portugal")},
                     {"home", equipa("porto", base)},
                     {"away", equipa("sporting", base)},
                     {"score", QJsonObject{{"h", QStringLiteral("dois")}, {"a", QJsonValue()}}},
                     {"status", QStringLiteral("in_play")},
                     {"minute", QJsonObject{{"m", 3}}},
                     {"chs", QStringLiteral("Sport TV 1")}};
    // A state that is a number, a date that is no date, channels with numbers and nulls.
    r << QJsonObject{{"comp", QStringLiteral("Premier League")},
                     {"home", equipa("arsenal", base)},
                     {"away", equipa("chelsea", base)},
                     {"status", 5},
                     {"utc", QStringLiteral("amanhã à noite")},
                     {"chs", QJsonArray{1, QJsonValue(), QStringLiteral("DAZN 1"), QJsonObject{}}}};
    // A competition that is an object, scores as text digits, a live match with a text minute.
    r << QJsonObject{{"comp", QJsonObject{{"nome", QStringLiteral("Taça")}}},
                     {"home", equipa("braga", base)},
                     {"away", equipa("vitoria", base)},
                     {"score", QJsonObject{{"h", QStringLiteral("1")}, {"a", 0}}},
                     {"status", QStringLiteral("LIVE")},
                     {"minute", QStringLiteral("45+2")}};
    // A 5 000-character name and badges that point at local files.
    QJsonObject longo{{"name", QString(5000, u'B')}, {"crest", QStringLiteral("file:///etc/passwd")}};
    // Only a short name, where the other team has only a full one. The local paths are plain text
    // in the answer; nothing here opens them.
    QJsonObject local{{"short", QStringLiteral("Local")}, {"crest", QStringLiteral("/etc/hostname")}};
    // Long text in three places at once: a name of 5000 characters, a competition of 300 and a
    // channel of 400. The score has two digits on one side.
    r << QJsonObject{{"comp", QString(300, u'C')},
                     {"home", longo},
                     {"away", local},
                     {"status", QStringLiteral("FT")},
                     {"score", placar(10, 0)},
                     {"chs", QJsonArray{QString(400, u'D'), QStringLiteral("Sport TV 5")}}};
    // Elements that are not matches at all.
    r << 42 << QStringLiteral("jogo") << QJsonValue() << QJsonArray{1};
    // A plain, well-formed fixture among them.
    QJsonObject o = jogo(QStringLiteral("LaLiga"), equipa("barca", base), equipa("real", base), QStringLiteral("TIMED"),
                         quarto + 5 * 3600);
    // Complete in every field a fixture has, so it can be shown whatever became of the elements
    // before it.
    o.insert(QStringLiteral("chs"), QJsonArray{QStringLiteral("DAZN 2")});
    r << o;
    return r;
}

// The same colour for a team in every run (qHash is seeded per process).
quint32 semente(const QString& texto) {
    // An FNV-1a hash taken over 16-bit characters instead of bytes. The product wraps at 32 bits,
    // which is well defined for unsigned numbers, and empty text gives the starting value.
    quint32 h = 2166136261u;
    for (const QChar c : texto) h = (h ^ c.unicode()) * 16777619u;
    return h;
}

// Encodes in memory. The result is empty if the writer fails, so half a picture is never handed
// on.
QByteArray png(const QImage& img) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "png");
    return w.write(img) ? bytes : QByteArray();
}

}  // namespace

// The names must match exactly, including case; anything else gives nullopt and leaves the choice
// to the caller.
std::optional<CenarioDesporto> Desporto::cenario(const QString& nome) {
    static const QList<QPair<QString, CenarioDesporto>> nomes = {
        {QStringLiteral("normal"), CenarioDesporto::Normal},
        {QStringLiteral("vazio"), CenarioDesporto::Vazio},
        {QStringLiteral("sem-jogos"), CenarioDesporto::SemJogos},
        {QStringLiteral("nao-lista"), CenarioDesporto::NaoLista},
        {QStringLiteral("nao-objeto"), CenarioDesporto::NaoObjeto},
        {QStringLiteral("estranho"), CenarioDesporto::Estranho},
        {QStringLiteral("erro"), CenarioDesporto::Erro},
    };
    for (const auto& [n, c] : nomes)
        if (n == nome) return c;
    return std::nullopt;
}

// The normal body apart from its HTTP answer; for the same time and base it gives the same bytes.
QByteArray Desporto::corpoNormal(qint64 agora, const QString& base) {
    return compacto(QJsonObject{{"jogos", jogosNormais(agora, base)}});
}

Resposta Desporto::resposta(CenarioDesporto cenario, qint64 agora, const QString& base) {
    switch (cenario) {
    case CenarioDesporto::Normal: return Resposta::json(200, corpoNormal(agora, base));
    // A correct answer with no matches, to be told apart from the next two, where the list is
    // missing or is text.
    case CenarioDesporto::Vazio: return Resposta::json(200, R"({"jogos":[]})");
    case CenarioDesporto::SemJogos: return Resposta::json(200, R"({"resultados":[]})");
    case CenarioDesporto::NaoLista: return Resposta::json(200, R"({"jogos":"sem jogos hoje"})");
    // The same matches as in the normal scenario, but with the list itself at the top instead of
    // under "jogos".
    case CenarioDesporto::NaoObjeto: return Resposta::json(200, compacto(jogosNormais(agora, base)));
    case CenarioDesporto::Estranho:
        return Resposta::json(200, compacto(QJsonObject{{"jogos", jogosEstranhos(agora, base)}}));
    case CenarioDesporto::Erro: return Resposta::erro(500, QStringLiteral("sports feed unavailable"));
    }
    // Reached only with a value outside the cases above, since each of them returns.
    return Resposta::erro(500, QStringLiteral("unknown scenario"));
}

Resposta Desporto::emblema(const QString& caminho) {
    // The whole path must fit: 1 to 20 lower-case letters and ".png". Anything else leaves slug
    // empty, which matches no team and ends in the 404 below.
    static const QRegularExpression forma(QStringLiteral("^/sim/emblemas/([a-z]{1,20})\\.png$"));
    const auto m = forma.match(caminho);
    const QString slug = m.hasMatch() ? m.captured(1) : QString();
    // Tested before the team lookup, which would answer 404 for this name.
    if (slug == QLatin1String("pagina")) {
        Resposta r;
        r.tipo = "text/html; charset=utf-8";
        r.corpo = "<!doctype html><html><body><h1>Emblema</h1></body></html>\n";
        return r;
    }
    const Equipa* e = equipaDe(slug);
    if (!e) {
        Resposta r = Resposta::erro(404, QStringLiteral("no such badge"));
        return r;
    }
    Resposta r;
    r.tipo = "image/png";
    r.cabecalhos = {{QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("public, max-age=86400")}};
    // The initials come from the short name, so "FC Porto" gives "FP", while the colour comes from
    // the slug and stays the same if the displayed name is changed.
    r.corpo = png(desenho::logotipo(QString::fromUtf8(e->curto), semente(slug), true));
    return r;
}

void Desporto::registar(Rotas& rotas, const Servico& servico, CenarioDesporto cenario) {
    // The handler keeps this pointer, so servico must outlive the routes. The scenario is copied
    // and stays fixed once registered.
    const Servico* s = &servico;
    rotas.acrescentar(QStringLiteral("/api/v1/sports"),
                      {{"GET"}, ConjuntoCabecalhos::Chave, [s, cenario](const Pedido& p, auto*) {
                           // Only presence is checked: any value of sn that is not empty gets the
                           // same feed.
                           if (p.parametro(QStringLiteral("sn")).isEmpty())
                               return Resposta::erro(400, QStringLiteral("missing sn"));
                           // Badges on the host the app asked, whatever port it is.
                           const QString base = QStringLiteral("https://") + p.cabecalho(QStringLiteral("Host"));
                           // The clock is read on each request, which is what moves the live
                           // matches on.
                           return resposta(cenario, s->agora(), base);
                       }});
    // Image hosts take no gateway key.
    for (const Equipa& e : kEquipas) {
        const QString caminho = QStringLiteral("/sim/emblemas/%1.png").arg(QLatin1String(e.slug));
        // caminho is captured by copy, because the local string is gone by the time a request
        // arrives.
        rotas.acrescentar(caminho, {{"GET"}, ConjuntoCabecalhos::Nenhum, [caminho](const Pedido&, auto*) {
                                        return emblema(caminho);
                                    }});
    }
    // These two slugs have no row in kEquipas, so the loop above does not cover them. emblema
    // answers the first with the HTML page and the second with 404.
    for (const char* outro : {"pagina", "desconhecido"}) {
        const QString caminho = QStringLiteral("/sim/emblemas/%1.png").arg(QLatin1String(outro));
        rotas.acrescentar(caminho, {{"GET"}, ConjuntoCabecalhos::Nenhum, [caminho](const Pedido&, auto*) {
                                        return emblema(caminho);
                                    }});
    }
}

}  // namespace velora::sim
