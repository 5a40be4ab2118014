#pragma once
// Film and series details, seasons and episodes, as the detail page shows them.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace velora {

// Every text is empty when unknown. A series fills only the first seven fields.
struct VodInfo {
    QString plot;
    QString genre;
    QString year;
    QString rating;
    QString cover;
    QString director;
    QString cast;
    QString backdrop;
    QString country;
    QString originalName;
    QString releaseDate;
    QString trailer;      // the trailer's video id
    QString tmdbId;
    QStringList subtitles;
    qint64 bitrate = 0;   // kilobits per second
    QString container;    // from "movie_data", not "info"

    [[nodiscard]] static VodInfo empty() { return {}; }
    // From a whole answer of the details request; none when the answer has an
    // "info" that is neither an object nor null, or a "movie_data" that is not
    // an object (the callers turn that into empty()).
    [[nodiscard]] static std::optional<VodInfo> deFilme(const QJsonValue& corpo);
    [[nodiscard]] static std::optional<VodInfo> deSerie(const QJsonValue& corpo);

    friend bool operator==(const VodInfo&, const VodInfo&) = default;
};

struct XtEpisode {
    QString title;          // cleaned (Gateway::tituloEp)
    qint64 episodeNum = 0;
    QString url;            // the playable address ("vl_url")
    QString id;
    QString plot;
    QString image;
    QString duration;       // "<n> min", or empty

    [[nodiscard]] static XtEpisode fromJson(const QJsonObject& o);

    friend bool operator==(const XtEpisode&, const XtEpisode&) = default;
};

struct XtTemporada {
    qint64 number = 0;      // 0 is the specials season
    QList<XtEpisode> episodes;  // ascending by episode number

    [[nodiscard]] QString nome() const;   // "Temporada 2", or "Especiais"
    [[nodiscard]] QString ficha() const;  // "T2", or "Esp."

    friend bool operator==(const XtTemporada&, const XtTemporada&) = default;
};

}  // namespace velora
