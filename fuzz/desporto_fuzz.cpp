// The football results answer and every card drawn from it: texts as shown,
// and badges only from web addresses.
#include "comum.h"

#include "gateway/gateway.h"
#include "sports/cartao_jogo.h"

#include <QJsonArray>
#include <QTimeZone>

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const auto jogos = Gateway::lerSports(fuzz::bytes(dados, n));
    if (!jogos.ok()) return 0;
    // A fixed "now", so that a finding replays the same way.
    static const QDateTime agora(QDate(2025, 3, 5), QTime(20, 0), QTimeZone::utc());
    for (const QJsonValue& jogo : *jogos) {
        if (!jogo.isObject()) continue;
        const LinhaJogo l = CartaoJogo::linha(jogo.toObject(), agora);
        for (const QString& emblema : {l.casaEmblema, l.foraEmblema})
            EXIGIR(emblema.isEmpty() || emblema.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                   emblema.startsWith(QLatin1String("https://"), Qt::CaseInsensitive));
    }
    return 0;
}
