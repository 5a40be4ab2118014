#pragma once
// Markup in the texts the app shows (Simulador::Opcoes::marcacao). Every name,
// title, description, person, genre, country, team, competition, minute, score,
// channel text, subtitle language, account and brand name of a gateway answer
// becomes `<img src="endereco"><b>text</b>`, so a screen that reads markup in
// outside text gives itself away by asking the watched address for the
// picture. Guide titles and descriptions stay Base64, as the gateway sends
// them; ids, addresses, dates, ratings and states are left as they are.

#include <QByteArray>
#include <QString>

namespace velora::sim::marcacao {

[[nodiscard]] QString marcar(const QString& texto, const QString& endereco);

// The answer with those fields marked; an answer that is not JSON as it was.
[[nodiscard]] QByteArray aplicar(const QByteArray& json, const QString& endereco);

}  // namespace velora::sim::marcacao
