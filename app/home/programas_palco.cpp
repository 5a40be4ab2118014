/*
 * Picks the stage's programmes as indexes into the guide, which hold only for that same list, and
 * converts entries to QML maps.
 */
#include "programas_palco.h"

namespace velora {

ProgramasPalco ProgramasPalco::de(const QList<EpgEntry>& guia) {
    ProgramasPalco p;
    for (qsizetype i = 0; i < guia.size(); ++i) {
        if (!guia[i].nowPlaying) continue;
        p.atual = i;
        // Stops at the guide's end: with 10 entries and the flag at 8, only 9 follows.
        for (qsizetype j = i + 1; j < guia.size() && p.aSeguir.size() < 3; ++j) p.aSeguir.append(j);
        return p;
    }
    if (!guia.isEmpty()) p.atual = 0;
    return p;
}

QVariantMap entradaParaQml(const EpgEntry& e) {
    return {{QStringLiteral("start"), e.start},           {QStringLiteral("end"), e.end},
            {QStringLiteral("title"), e.title},           {QStringLiteral("description"), e.description},
            {QStringLiteral("nowPlaying"), e.nowPlaying}, {QStringLiteral("progresso"), e.progress()}};
}

}  // namespace velora
