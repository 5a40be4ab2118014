#pragma once
// The audio and subtitle track menus as the player's buttons show them: the
// automatic choice, no track, then the stream's own, each with its display
// name and whether it is the current one.
#include <QString>
#include <QVariantList>

namespace velora {

class Leitor;

namespace faixas {

inline const QString kAuto = QStringLiteral("auto");
inline const QString kNenhuma = QStringLiteral("no");

// A track's display name; `semFaixa` names the no-track choice.
[[nodiscard]] QString nome(const QString& id, const QString& titulo, const QString& lingua, const QString& semFaixa);
// Menu entries for a track list: maps with "id", "nome", "atual" (the check
// mark) and "ativo" (false only for "Sem faixas", shown for an empty list).
[[nodiscard]] QVariantList entradasMenu(const QVariantList& faixas, const QString& atual, const QString& semFaixa);
// The menu of one kind of track of a player as it is right now.
[[nodiscard]] QVariantList menu(const Leitor& leitor, bool audio);
// The current track's display name, or empty.
[[nodiscard]] QString nomeAtual(const Leitor& leitor, bool audio);

}  // namespace faixas
}  // namespace velora
