#pragma once
// Brands of the demo accounts and the logos they name.
//
// `demo` has no brand. `marca` (password "velora", "Conta Marca") has a name,
// an accent, a support contact and a logo at "<base>/sim/marca/aurora.png".
// A brand can be replaced between runs: `velora-sim --brand USER=FILE` serves
// the file's JSON value (any value: an object, text, a list) as that account's
// "brand", with "{base}" in it replaced by the simulator's base URL; an empty
// file sends no "brand" at all. Ready-made files are in sim/marcas/.
//
// Logos, served without a gateway key like any image host:
//   /sim/marca/aurora.png, verde.png, mar.png   square PNGs drawn from the word
//   /sim/marca/pagina.png   200 with an HTML page
//   /sim/marca/enorme.png   a 50 MB body that starts like a PNG
//   /sim/marca/curto.png    63 bytes that start like a PNG
//   /sim/marca/falta.png    404

#include "pedido.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace velora::sim {

class Rotas;
class Servico;

class Marca {
public:
    Marca() = delete;

    // The demo brand's account.
    inline static const QString kConta = QStringLiteral("marca");

    // Adds the account `marca` (its brand once semear() knows the base URL).
    static void adicionarConta(Servico& servico);
    // Gives `marca` its brand, with the logo under base.
    static void semear(Servico& servico, const QString& base);
    [[nodiscard]] static QJsonValue marcaDemo(const QString& base);
    // The JSON value of a brand file with "{base}" replaced; undefined for an
    // empty file; none when the file cannot be read or is not JSON.
    [[nodiscard]] static std::optional<QJsonValue> lerFicheiro(const QString& caminho, const QString& base);

    static void registar(Rotas& rotas);
    [[nodiscard]] static Resposta logo(const QString& caminho);
};

}  // namespace velora::sim
