/*
 * Turns one loosely typed match object into the texts of a card. The function linha calls the
 * other readers and gathers their results; they are static and keep no state, so their order does
 * not matter. Most values pass through escalar, which folds missing, mistyped and blank input into
 * "no value", and each reader then picks its own fallback. The current time comes in as an
 * argument, so the same input gives the same card.
 */
#include "cartao_jogo.h"

#include "base/json_leniente.h"

#include <QJsonArray>
#include <QStringList>
#include <QUrl>

namespace velora {
namespace {

// Upper case makes both state lists match in any case. A missing or mistyped status becomes empty
// text, which is in neither list, so the match counts as neither live nor finished.
QString estado(const QJsonObject& jogo) {
    return CartaoJogo::escalar(jogo.value(QStringLiteral("status"))).value_or(QString()).toUpper();
}

}  // namespace

std::optional<QString> CartaoJogo::escalar(const QJsonValue& v) {
    // The type is tested, not whether the value is zero, so a score of 0 still counts as present.
    if (!v.isDouble() && !v.isString()) return std::nullopt;
    const QString t = json::texto(v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

bool CartaoJogo::aoVivo(const QJsonObject& jogo) {
    static const QStringList valores = {QStringLiteral("IN_PLAY"), QStringLiteral("LIVE"), QStringLiteral("PAUSED"),
                                        QStringLiteral("HALFTIME")};
    return valores.contains(estado(jogo));
}

bool CartaoJogo::terminado(const QJsonObject& jogo) {
    static const QStringList valores = {QStringLiteral("FINISHED"), QStringLiteral("FT"), QStringLiteral("AET"),
                                        QStringLiteral("PEN")};
    return valores.contains(estado(jogo));
}

QString CartaoJogo::quando(const QJsonObject& jogo, const QDateTime& agora) {
    // The status decides before the date is looked at: a kick-off time appears just for matches
    // that are neither live nor finished.
    if (aoVivo(jogo)) {
        const auto minuto = escalar(jogo.value(QStringLiteral("minute")));
        if (!minuto) return QStringLiteral("A JOGAR");
        return QStringLiteral("A JOGAR · ") + *minuto + QStringLiteral("'");
    }
    if (terminado(jogo)) return QStringLiteral("TERMINADO");
    const auto utc = escalar(jogo.value(QStringLiteral("utc")));
    if (!utc) return {};
    // "Z" or an offset is that instant; without either, local time.
    const QDateTime instante = QDateTime::fromString(*utc, Qt::ISODateWithMs);
    if (!instante.isValid()) return {};
    // Both dates are compared in local time. At UTC+1, "2024-03-04T23:30:00Z" is 00:30 on 5 March,
    // so it reads "Hoje 00:30" during 5 March and "5/3 00:30" on other days.
    const QDateTime local = instante.toLocalTime();
    const QString hora = local.time().toString(QStringLiteral("HH:mm"));
    if (local.date() == agora.toLocalTime().date()) return QStringLiteral("Hoje ") + hora;
    return QStringLiteral("%1/%2 %3").arg(local.date().day()).arg(local.date().month()).arg(hora);
}

std::optional<QString> CartaoJogo::placar(const QJsonObject& jogo) {
    const QJsonObject p = jogo.value(QStringLiteral("score")).toObject();
    const auto h = escalar(p.value(QStringLiteral("h")));
    const auto a = escalar(p.value(QStringLiteral("a")));
    // Half a score is no score: h = 2 without a gives nothing, which linha turns into empty text.
    if (!h || !a) return std::nullopt;
    return *h + QStringLiteral(" – ") + *a;
}

QString CartaoJogo::competicao(const QJsonObject& jogo) {
    return escalar(jogo.value(QStringLiteral("comp"))).value_or(QString());
}

QString CartaoJogo::canais(const QJsonObject& jogo) {
    const QJsonValue chs = jogo.value(QStringLiteral("chs"));
    // One channel sent as text instead of a list is still that channel.
    const QJsonArray lista = chs.isString() ? QJsonArray{chs} : chs.toArray();
    QStringList textos;
    for (const QJsonValue& v : lista) {
        // Skipping non-texts and blanks leaves no doubled separators: ["A", 5, " ", "B"] gives "A
        // · B".
        if (!v.isString()) continue;
        const QString t = v.toString().trimmed();
        if (!t.isEmpty()) textos << t;
    }
    return textos.join(QStringLiteral(" · "));
}

QString CartaoJogo::nomeEquipa(const QJsonValue& equipa) {
    // A team sent as its bare name.
    if (equipa.isString()) return equipa.toString().trimmed();
    // Null or a mistyped team becomes an empty object here, so both lookups fail and the name is
    // empty. A blank "short" also falls through to "name".
    const QJsonObject o = equipa.toObject();
    if (const auto curto = escalar(o.value(QStringLiteral("short")))) return *curto;
    return escalar(o.value(QStringLiteral("name"))).value_or(QString());
}

QString CartaoJogo::emblema(const QJsonValue& equipa) {
    const auto endereco = escalar(equipa.toObject().value(QStringLiteral("crest")));
    if (!endereco) return {};
    // The image loader also reads local files; an address from the service
    // must not point it at one.
    const QUrl url(*endereco);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("https") && esquema != QLatin1String("http")))
        return {};
    return *endereco;
}

LinhaJogo CartaoJogo::linha(const QJsonObject& jogo, const QDateTime& agora) {
    LinhaJogo l;
    l.quando = quando(jogo, agora);
    l.aoVivo = aoVivo(jogo);
    l.terminado = terminado(jogo);
    l.competicao = competicao(jogo);
    const QJsonValue casa = jogo.value(QStringLiteral("home"));
    const QJsonValue fora = jogo.value(QStringLiteral("away"));
    l.casaNome = nomeEquipa(casa);
    l.casaEmblema = emblema(casa);
    l.foraNome = nomeEquipa(fora);
    l.foraEmblema = emblema(fora);
    l.placar = placar(jogo).value_or(QString());
    l.canais = canais(jogo);
    return l;
}

}  // namespace velora
