#include "epg_entry.h"

#include "base/relogio.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace velora {
namespace {

qint64 agoraS() { return Relogio::agora(); }

// Minutes since midnight of the first HH:MM in the text.
std::optional<int> minutos(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(R"((\d{2}):(\d{2}))"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    return m.capturedView(1).toInt() * 60 + m.capturedView(2).toInt();
}

}  // namespace

double EpgEntry::progressAos(int agora) const {
    const auto inicio = minutos(start);
    auto fim = minutos(end);
    if (!inicio || !fim) return 0;
    if (agora < *inicio) agora += 1440;  // the programme began the day before
    if (*fim < *inicio) *fim += 1440;    // it runs past midnight
    // A programme that ends when it starts has no length to show a share of;
    // it shows none (0), as one without times does, rather than a full bar.
    if (*fim == *inicio) return 0;
    return std::clamp(double(agora - *inicio) / double(*fim - *inicio), 0.0, 1.0);
}

double EpgEntry::progress() const {
    const QTime t = QDateTime::fromSecsSinceEpoch(agoraS()).toLocalTime().time();
    return progressAos(t.hour() * 60 + t.minute());
}

bool EpgEntry::isPast() const { return stopTs > 0 && stopTs < agoraS(); }

QString EpgEntry::catchupStart() const {
    static const QRegularExpression re(QStringLiteral(R"((\d{4}-\d{2}-\d{2})[ T](\d{2}):(\d{2}))"));
    // The gateway's own clock time is kept as it is, whatever our time zone.
    if (const auto m = re.match(startRaw); m.hasMatch())
        return m.captured(1) + u':' + m.captured(2) + u'-' + m.captured(3);
    if (startTs < 1) return {};
    const QDateTime inicio = QDateTime::fromSecsSinceEpoch(startTs).toLocalTime();
    // The request's form has a year of four digits: a start past 9999 (a
    // timestamp in milliseconds, say) has no such form, and no replay.
    if (inicio.date().year() > 9999) return {};
    return inicio.toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

}  // namespace velora
