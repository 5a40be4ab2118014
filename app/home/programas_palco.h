#pragma once
// What the stage shows of a day guide: the programme on now and the three
// that follow it, and a guide entry as QML reads it.
#include "models/epg_entry.h"

#include <QList>
#include <QVariantMap>
#include <optional>

namespace velora {

struct ProgramasPalco {
    // The first entry flagged as on air; without one, the first entry stands
    // in (and nothing is "coming", since nothing is known to be on now).
    std::optional<qsizetype> atual;
    // Up to three entries after the flagged one.
    QList<qsizetype> aSeguir;

    [[nodiscard]] static ProgramasPalco de(const QList<EpgEntry>& guia);
};

// "start", "end", "title", "description", "nowPlaying", "progresso".
[[nodiscard]] QVariantMap entradaParaQml(const EpgEntry& e);

}  // namespace velora
