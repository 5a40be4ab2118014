#pragma once
// The football results of "/api/v1/sports?sn=…" (gateway key alone) and the
// team badges they name, served at "/sim/emblemas/<team>.png" without a key.
//
// The usual answer ("normal") follows the service's clock: two matches are
// always somewhere in a two-hour cycle (first half, half time, second half,
// full time), so their minute and score move between refreshes; around them
// finished matches of today and yesterday, fixtures later today, tomorrow and
// in a few days, in five competitions, with the channels that show them. A few
// matches leave keys out on purpose (no score, no channels, a team with only a
// name, a team with nothing, no kick-off time), and a few badges fail (404, an
// HTML page, an empty address).
//
// Other answers, for the demo (--sports) and tests:
//   vazio       {"jogos": []}
//   sem-jogos   {} (no "jogos")
//   nao-lista   {"jogos": "…"}
//   nao-objeto  a JSON list instead of an object
//   estranho    matches with mistyped keys: teams as text, scores as lists or
//               words, unknown states, minutes as objects, "chs" as text or
//               with numbers, competitions as objects, a 5 000-character name,
//               badges at local paths, elements that are not objects
//   erro        500

#include "pedido.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velora::sim {

class Rotas;
class Servico;

enum class CenarioDesporto { Normal, Vazio, SemJogos, NaoLista, NaoObjeto, Estranho, Erro };

class Desporto {
public:
    Desporto() = delete;

    // The scenario of a --sports value, or none for an unknown one.
    [[nodiscard]] static std::optional<CenarioDesporto> cenario(const QString& nome);
    // The answer at this time (seconds since 1970 UTC); badges under base.
    [[nodiscard]] static Resposta resposta(CenarioDesporto cenario, qint64 agora, const QString& base);
    // The "jogos" of the usual answer (tests look at what they expect).
    [[nodiscard]] static QByteArray corpoNormal(qint64 agora, const QString& base);

    // A team's badge (PNG with a clear background), an HTML page for
    // "pagina.png", 404 for a team the results do not have.
    [[nodiscard]] static Resposta emblema(const QString& caminho);

    // Adds "/api/v1/sports" (answering `cenario`) and the badges to the routes.
    static void registar(Rotas& rotas, const Servico& servico, CenarioDesporto cenario);
};

}  // namespace velora::sim
