#include "cache_agora.h"

#include "base/relogio.h"

#include <QDateTime>
#include <QRegularExpression>

namespace velora {
namespace {

std::optional<int> minutos(const QString& hhmm) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}):(\d{2}))"));
    const auto m = re.match(hhmm);
    if (!m.hasMatch()) return std::nullopt;
    return m.capturedView(1).toInt() * 60 + m.capturedView(2).toInt();
}

}  // namespace

std::optional<qint64> CacheAgora::validade(const NowNext& nn, qint64 agora) {
    if (!nn.now) return std::nullopt;
    const auto inicio = minutos(nn.now->start);
    auto fim = minutos(nn.now->end);
    if (!inicio || !fim || *fim == *inicio) return std::nullopt;
    // The same reading of the times as the progress bar: a start later than
    // now began the day before, an end before the start is after midnight.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(agora).toLocalTime();
    const QTime hora = local.time();
    int agoraMin = hora.hour() * 60 + hora.minute();
    if (agoraMin < *inicio) agoraMin += 1440;
    if (*fim < *inicio) *fim += 1440;
    const qint64 restam = *fim - agoraMin;  // whole minutes to the end
    if (restam <= 0) return agora + 60;
    return agora - hora.second() + restam * 60;
}

std::optional<NowNext> CacheAgora::procurar(const QString& canalId) {
    const auto it = m_entradas.constFind(canalId);
    if (it == m_entradas.constEnd()) return std::nullopt;
    if (it->ate && *it->ate <= Relogio::agora()) {
        m_entradas.erase(it);
        return std::nullopt;
    }
    return it->nn;
}

void CacheAgora::guardar(const QString& canalId, const NowNext& nn) {
    m_entradas.insert(canalId, {nn, validade(nn, Relogio::agora())});
}

}  // namespace velora
