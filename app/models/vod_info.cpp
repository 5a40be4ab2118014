/*
 * Builds film, series and episode details from the gateway's JSON, where one value may sit under
 * different keys. deFilme and deSerie first pass the answer through infoDe, which tells an empty
 * "info" from an unusable one, and then read each field from its candidate keys in order of
 * preference. Episodes take their number first, because the title may fall back on it, and an odd
 * "info" costs them only the fields read from it.
 */
#include "vod_info.h"

#include "base/json_leniente.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <cmath>

namespace velora {
namespace {

using json::primeiro;
using json::texto;

// The text form of the first present key, or empty text.
QString primeiroTexto(const QJsonObject& o, std::initializer_list<const char*> chaves) {
    const auto v = primeiro(o, chaves);
    return v ? texto(*v) : QString();
}

// "2019-05-03" gives "2019"; a text without a dash comes back whole, so a bare year passes through
// unchanged.
QString ano(const QString& data) { return data.section(u'-', 0, 0); }

// The answer's "info": absent, null, or a body that is not an object count as
// an empty one; anything else that is not an object makes the answer unusable.
std::optional<QJsonObject> infoDe(const QJsonValue& corpo) {
    if (!corpo.isObject()) return QJsonObject();
    const QJsonValue info = corpo.toObject().value(QLatin1String("info"));
    if (info.isObject()) return info.toObject();
    if (info.isNull() || info.isUndefined()) return QJsonObject();
    // An array ends here too, even an empty one.
    return std::nullopt;
}

}  // namespace

std::optional<VodInfo> VodInfo::deFilme(const QJsonValue& corpo) {
    const auto talvezInfo = infoDe(corpo);
    if (!talvezInfo) return std::nullopt;
    const QJsonObject& info = *talvezInfo;
    QJsonObject dados;
    if (corpo.isObject()) {
        const QJsonValue md = corpo.toObject().value(QLatin1String("movie_data"));
        // A null "movie_data" is not undefined, so it makes the whole answer unusable, whereas a
        // null "info" counts as empty.
        if (md.isObject()) dados = md.toObject();
        else if (!md.isUndefined()) return std::nullopt;  // present but not an object
    }
    VodInfo v;
    v.plot = primeiroTexto(info, {"plot", "description"}).trimmed();
    v.genre = primeiroTexto(info, {"genre"}).trimmed();
    v.year = ano(primeiroTexto(info, {"releasedate", "release_date", "year"}));
    v.rating = primeiroTexto(info, {"rating"});
    v.cover = primeiroTexto(info, {"cover_big", "movie_image"});
    v.director = primeiroTexto(info, {"director"}).trimmed();
    v.cast = primeiroTexto(info, {"cast", "actors"}).trimmed();
    v.backdrop = firstOf(info.value(QLatin1String("backdrop_path")));
    v.country = primeiroTexto(info, {"country"}).trimmed();
    v.originalName = primeiroTexto(info, {"o_name"}).trimmed();
    // Keeps the full date and does not fall back on "year", so this can be empty while the year is
    // known.
    v.releaseDate = primeiroTexto(info, {"releasedate", "release_date"}).trimmed();
    v.trailer = primeiroTexto(info, {"youtube_trailer"}).trimmed();
    v.tmdbId = primeiroTexto(info, {"tmdb_id"}).trimmed();
    v.subtitles = subLangs(info.value(QLatin1String("subtitles")));
    v.bitrate = json::inteiroDeTexto(info.value(QLatin1String("bitrate")));
    v.container = primeiroTexto(dados, {"container_extension"}).trimmed();
    return v;
}

std::optional<VodInfo> VodInfo::deSerie(const QJsonValue& corpo) {
    const auto talvezInfo = infoDe(corpo);
    if (!talvezInfo) return std::nullopt;
    const QJsonObject& info = *talvezInfo;
    VodInfo v;
    v.plot = primeiroTexto(info, {"plot"}).trimmed();
    v.genre = primeiroTexto(info, {"genre"}).trimmed();
    // JSON keys are case-sensitive, so the two spellings are separate keys.
    v.year = ano(primeiroTexto(info, {"releaseDate", "releasedate"}));
    v.rating = primeiroTexto(info, {"rating"});
    v.cover = primeiroTexto(info, {"cover"});
    v.director = primeiroTexto(info, {"director"}).trimmed();
    v.cast = primeiroTexto(info, {"cast"}).trimmed();
    return v;
}

XtEpisode XtEpisode::fromJson(const QJsonObject& o) {
    const QJsonValue infoV = o.value(QLatin1String("info"));
    const QJsonObject info = infoV.isObject() ? infoV.toObject() : QJsonObject();
    XtEpisode e;
    e.episodeNum = json::inteiroDeTexto(o.value(QLatin1String("episode_num")));
    e.title = tituloEp(o.value(QLatin1String("title")), e.episodeNum);
    e.url = json::textoOu(o, QStringLiteral("vl_url"));
    e.id = json::textoOu(o, QStringLiteral("id"));
    e.plot = json::textoOu(info, QStringLiteral("plot")).trimmed();
    e.image = primeiroTexto(info, {"movie_image", "cover_big"}).trimmed();
    e.duration = duracao(info);
    return e;
}

QString XtTemporada::nome() const {
    return number == 0 ? QStringLiteral("Especiais") : QStringLiteral("Temporada %1").arg(number);
}

QString XtTemporada::ficha() const { return number == 0 ? QStringLiteral("Esp.") : QStringLiteral("T%1").arg(number); }

QStringList VodInfo::subLangs(const QJsonValue& subtitles) {
    QStringList r;
    if (!subtitles.isArray()) return r;
    for (const QJsonValue& e : subtitles.toArray()) {
        // An entry is either an object with a "language" or the language itself.
        const QString lingua =
            (e.isObject() ? json::textoOu(e.toObject(), QStringLiteral("language")) : json::texto(e)).trimmed();
        // Compared after trimming but with case: "por", " por " and "POR" leave "por" and "POR".
        if (!lingua.isEmpty() && !r.contains(lingua)) r.append(lingua);
    }
    return r;
}

QString VodInfo::firstOf(const QJsonValue& v) {
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        // Only the first element counts: when it is blank the result is empty, even if later ones
        // have text.
        return a.isEmpty() ? QString() : json::texto(a.first()).trimmed();
    }
    if (v.isString()) return v.toString().trimmed();
    return {};
}

QString XtEpisode::duracao(const QJsonObject& info) {
    const qint64 segundos = json::inteiroDeTexto(info.value(QLatin1String("duration_secs")));
    // The seconds win over the "duration" text and are rounded to the nearest minute: 5430 is 90.5
    // and gives "91 min".
    if (segundos > 0) return QStringLiteral("%1 min").arg(std::llround(double(segundos) / 60.0));
    const QStringList partes = json::texto(info.value(QLatin1String("duration"))).trimmed().split(u':');
    // Only three parts are accepted, and the seconds are dropped: "01:32:45" is 1 * 60 + 32, "92
    // min".
    if (partes.size() != 3) return {};
    qint64 minutos = 0;
    // Absurd values that overflow give no duration rather than a wrapped one.
    if (qMulOverflow(partes[0].toLongLong(), qint64(60), &minutos) ||
        qAddOverflow(minutos, partes[1].toLongLong(), &minutos))
        return {};
    // toLongLong reads a part that is not a number as 0, so such a text ends up empty here, as
    // does a length under a minute like "00:00:45".
    return minutos > 0 ? QStringLiteral("%1 min").arg(minutos) : QString();
}

QString XtEpisode::tituloEp(const QJsonValue& titulo, qint64 numero) {
    // A leading series name and season-and-episode code, with the separator
    // after it, is cut off: "Série X S01E05 - O Regresso" gives "O Regresso".
    static const QRegularExpression codigo(QStringLiteral(R"(^.*?\bS\d{1,4}\s*E\d{1,4}\b\s*[-–:]?\s*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Anchored at both ends: "Episode 5" counts as generic, "Episode 5: Piloto" does not.
    static const QRegularExpression generico(QStringLiteral(R"(^Episode\s*\d*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = json::texto(titulo).trimmed();
    if (const auto m = codigo.match(t); m.hasMatch()) t = t.mid(m.capturedEnd()).trimmed();
    // Tested after the cut, so "Série X S01E05 - Episode 5" is reduced to "Episode 5" and then
    // becomes "Episódio 5". A title that was nothing but a code is empty by now and gets the
    // numbered name as well.
    if (!t.isEmpty() && !generico.match(t).hasMatch()) return t;
    return QStringLiteral("Episódio %1").arg(numero);
}

}  // namespace velora
