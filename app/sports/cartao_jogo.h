#pragma once
// What one match card shows, read from one element of the service's "jogos"
// list: the time text and state, the score, the competition, the channels and
// the two teams, each with its fallback when a key is missing or mistyped.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace velora {

// One card's texts, as the list model hands them to the view.
struct LinhaJogo {
    QString quando;
    bool aoVivo = false;
    bool terminado = false;
    QString competicao;
    QString casaNome;
    QString casaEmblema;
    QString foraNome;
    QString foraEmblema;
    QString placar;  // "h – a", or empty for "vs"
    QString canais;  // joined with " · ", or empty
    bool operator==(const LinhaJogo&) const = default;
};

class CartaoJogo {
public:
    CartaoJogo() = delete;

    // "IN_PLAY", "LIVE", "PAUSED", "HALFTIME" in any case.
    [[nodiscard]] static bool aoVivo(const QJsonObject& jogo);
    // "FINISHED", "FT", "AET", "PEN" in any case.
    [[nodiscard]] static bool terminado(const QJsonObject& jogo);
    // "A JOGAR · 67'", "A JOGAR", "TERMINADO", "Hoje 20:45", "5/3 20:45" or
    // empty, with `agora` deciding what "today" is (local calendar date).
    [[nodiscard]] static QString quando(const QJsonObject& jogo, const QDateTime& agora);
    // "h – a" when both goals are there.
    [[nodiscard]] static std::optional<QString> placar(const QJsonObject& jogo);
    // The competition's name, or empty.
    [[nodiscard]] static QString competicao(const QJsonObject& jogo);
    // The channels' texts joined with " · ", or empty.
    [[nodiscard]] static QString canais(const QJsonObject& jogo);
    // A team's name: "short", else "name", else empty.
    [[nodiscard]] static QString nomeEquipa(const QJsonValue& equipa);
    // A team's badge address, or empty: only web addresses, never a local file.
    [[nodiscard]] static QString emblema(const QJsonValue& equipa);

    [[nodiscard]] static LinhaJogo linha(const QJsonObject& jogo, const QDateTime& agora);

    // A value that can be shown as text: a number or a non-blank text
    // (trimmed). Null, booleans, lists and objects are not.
    [[nodiscard]] static std::optional<QString> escalar(const QJsonValue& v);
};

}  // namespace velora
