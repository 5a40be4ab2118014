// Film and series details and a series' seasons: what the detail page and
// the season cards show, in the order they show it.
#include "comum.h"

#include "base/json_leniente.h"
#include "gateway/gateway.h"
#include "models/vod_info.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const auto valor = json::ler(fuzz::bytes(dados, n));
    if (!valor) return 0;
    // Subtitle languages: trimmed, none blank, none twice.
    if (auto filme = VodInfo::deFilme(*valor)) {
        for (const QString& l : filme->subtitles) EXIGIR(!l.isEmpty() && l == l.trimmed());
        EXIGIR(filme->subtitles.removeDuplicates() == 0);
    }
    (void)VodInfo::deSerie(*valor);
    if (!valor->isObject()) return 0;
    const QList<XtTemporada> temporadas = Gateway::lerTemporadas(valor->toObject());
    for (qsizetype i = 0; i < temporadas.size(); ++i) {
        const XtTemporada& t = temporadas[i];
        EXIGIR(!t.episodes.isEmpty());
        EXIGIR(!t.nome().isEmpty() && !t.ficha().isEmpty());
        // Ascending, with the specials (0) last when there are others.
        if (i > 0 && t.number != 0) EXIGIR(temporadas[i - 1].number < t.number);
        if (t.number == 0) EXIGIR(i == temporadas.size() - 1 || temporadas.size() == 1);
        for (qsizetype j = 1; j < t.episodes.size(); ++j)
            EXIGIR(t.episodes[j - 1].episodeNum <= t.episodes[j].episodeNum);
        for (const XtEpisode& e : t.episodes) EXIGIR(!e.title.isEmpty());
    }
    return 0;
}
