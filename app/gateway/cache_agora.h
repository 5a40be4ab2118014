#pragma once
// The programme on air per channel, kept for the process, but only while it is
// on air: an entry whose programme has ended is dropped when next looked up,
// so the channel is asked again and its row moves on to the next programme.
// A channel that gave no programme (or whose request failed) stays as it is:
// it is not asked again during the process.
#include "models/epg_entry.h"

#include <QHash>
#include <QString>
#include <optional>

namespace velora {

class CacheAgora {
public:
    // The cached programme information of a channel, or none when there is
    // none or its programme has ended (the entry is dropped then).
    [[nodiscard]] std::optional<NowNext> procurar(const QString& canalId);
    void guardar(const QString& canalId, const NowNext& nn);

    // As stored, ended or not (for tests and diagnostics).
    [[nodiscard]] NowNext value(const QString& canalId) const { return m_entradas.value(canalId).nn; }
    [[nodiscard]] bool contains(const QString& canalId) const { return m_entradas.contains(canalId); }
    void clear() { m_entradas.clear(); }

    // When an answer given at `agora` (seconds since the epoch) stops being
    // true: the end of its programme by the local clock, or none for an
    // answer without a programme or without times. A programme already over
    // when it arrived (a gateway running late) is asked again a minute later,
    // not at once, so a late gateway is not asked on every lookup.
    [[nodiscard]] static std::optional<qint64> validade(const NowNext& nn, qint64 agora);

private:
    struct Entrada {
        NowNext nn;
        std::optional<qint64> ate;
    };
    QHash<QString, Entrada> m_entradas;
};

}  // namespace velora
