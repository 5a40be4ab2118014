#pragma once
// A programme of a channel's guide, and what the app keeps of the programme on
// air per channel.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace velora {

struct EpgEntry {
    QString start;        // HH:MM, or empty
    QString end;          // HH:MM, or empty
    QString title;        // decoded (Gateway::dec)
    QString description;  // decoded
    bool nowPlaying = false;
    QString startRaw;    // the gateway's start text as given (day guide only)
    qint64 startTs = 0;  // seconds since 1970-01-01 UTC (day guide only; 0 when unknown)
    qint64 stopTs = 0;

    // Share of the programme already shown, 0 to 1, by the local clock (the
    // current time comes from Relogio::agora when it is set).
    [[nodiscard]] double progress() const;
    // The same for a local time of day given in minutes since midnight.
    [[nodiscard]] double progressAos(int minutosAgora) const;
    // The programme has ended (its stopTs lies before now).
    [[nodiscard]] bool isPast() const;
    // The start as the replay request expects it, YYYY-MM-DD:HH-MM, or empty.
    [[nodiscard]] QString catchupStart() const;

    friend bool operator==(const EpgEntry&, const EpgEntry&) = default;
};

// The cached programme information of one channel: the programme on air, or
// none when the gateway gave none or the request failed.
struct NowNext {
    std::optional<EpgEntry> now;
    friend bool operator==(const NowNext&, const NowNext&) = default;
};

}  // namespace velora
