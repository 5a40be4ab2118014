// Programme guides: the programme on air and the day guide (Base64 titles,
// HH:MM times, timestamps), what the stage and the guide compute from an entry,
// and the replay answer.
#include "comum.h"

#include "base/json_leniente.h"
#include "gateway/gateway.h"
#include "models/epg_entry.h"

#include <QRegularExpression>

using namespace velora;

VELORA_FUZZ_INICIO

namespace {

bool horaValida(const QString& t) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}:\d{2})?$)"));
    return re.match(t).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QByteArray corpo = fuzz::bytes(dados, n);
    (void)Gateway::lerReplay(corpo);
    const auto valor = json::ler(corpo);
    if (!valor) return 0;
    static const QRegularExpression inicioReplay(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}:\d{2}-\d{2})?$)"));
    for (const bool diaInteiro : {false, true}) {
        const auto entradas = Gateway::lerGuia(*valor, diaInteiro);
        if (!entradas) continue;
        for (const EpgEntry& e : *entradas) {
            EXIGIR(horaValida(e.start) && horaValida(e.end));
            for (const int minuto : {0, 59, 720, 1439}) {
                const double p = e.progressAos(minuto);
                EXIGIR(p >= 0.0 && p <= 1.0);
            }
            (void)e.isPast();
            // The replay request's start parameter, or nothing to ask for.
            EXIGIR(inicioReplay.match(e.catchupStart()).hasMatch());
        }
    }
    return 0;
}
