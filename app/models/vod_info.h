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
    QString trailer;  // the trailer's video id
    QString tmdbId;
    QStringList subtitles;
    qint64 bitrate = 0;  // kilobits per second
    QString container;   // from "movie_data", not "info"

    [[nodiscard]] static VodInfo empty() { return {}; }
    // From a whole answer of the details request; none when the answer has an
    // "info" that is neither an object nor null, or a "movie_data" that is not
    // an object (the callers turn that into empty()).
    [[nodiscard]] static std::optional<VodInfo> deFilme(const QJsonValue& corpo);
    [[nodiscard]] static std::optional<VodInfo> deSerie(const QJsonValue& corpo);
    // Readers of single fields: the trimmed
    // subtitle languages without repeats, in order; the first element of a
    // list (or the text itself), trimmed, or empty.
    [[nodiscard]] static QStringList subLangs(const QJsonValue& subtitles);
    [[nodiscard]] static QString firstOf(const QJsonValue& v);

    friend bool operator==(const VodInfo&, const VodInfo&) = default;
};

struct XtEpisode {
    QString title;  // cleaned (tituloEp)
    qint64 episodeNum = 0;
    QString url;  // the playable address ("vl_url")
    QString id;
    QString plot;
    QString image;
    QString duration;  // "<n> min", or empty

    [[nodiscard]] static XtEpisode fromJson(const QJsonObject& o);
    // Readers of single fields: "<n> min" or empty;
    // the title without a leading series name and episode code, or
    // "Episódio <n>".
    [[nodiscard]] static QString duracao(const QJsonObject& info);
    [[nodiscard]] static QString tituloEp(const QJsonValue& titulo, qint64 numero);

    friend bool operator==(const XtEpisode&, const XtEpisode&) = default;
};

struct XtTemporada {
    qint64 number = 0;          // 0 is the specials season
    QList<XtEpisode> episodes;  // ascending by episode number

    [[nodiscard]] QString nome() const;   // "Temporada 2", or "Especiais"
    [[nodiscard]] QString ficha() const;  // "T2", or "Esp."

    friend bool operator==(const XtTemporada&, const XtTemporada&) = default;
};

}  // namespace velora
