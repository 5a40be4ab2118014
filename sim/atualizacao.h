#pragma once
// The update offer of "/api/v1/pc/update" (gateway key alone) and the
// installers it points at, served without any key at "/transferencias/…".
//
// What is offered is switched at any time (oferecer), for a test or a demo
// run (--update). The installers are made from an app folder given with
// definirFonte (a folder laid out by the install rules, or a small stand-in)
// whose bin/Velora reports `versao`: signed with the build's update key
// (or another given with definirChave) and archived as the packaging tool
// does, then spoilt as each offer needs:
//
//   nenhuma          {"update": false}
//   valida           a signed archive of the folder, with its SHA-256
//   versao-atual     the same, offered as the running version "0.0.11"
//   digest-errado    the same, with a SHA-256 that is not the archive's
//   pequena          a body of 700 000 bytes, declared
//   grande           a declared length of 1 600 000 000 bytes
//   sem-comprimento  the valid archive, sent without a declared length
//   nao-zip          2 000 000 bytes that are not a ZIP
//   redirecao        an address that answers 302 towards the valid archive
//   nao-confiavel    the valid archive at a plain http address
//   adulterada       signed, then one of its files changed
//   ponto-ponto      the valid archive with an entry "Velora/../fora.txt"
//   absoluta         the valid archive with an entry "/tmp/velora-fora.txt"
//   ligacao-fora     the valid archive with a link leading out of the folder
//   outra-chave      signed with another key
//   versao-errada    the valid archive offered as another version
//
// Archives are made when an offer is chosen (on the caller's thread), once
// each, in a temporary folder; the server's threads only read them.

#include "pedido.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velora::sim {

class Rotas;

enum class OfertaSim {
    Nenhuma,
    Valida,
    VersaoAtual,
    DigestErrado,
    Pequena,
    Grande,
    SemComprimento,
    NaoZip,
    Redirecao,
    NaoConfiavel,
    Adulterada,
    PontoPonto,
    Absoluta,
    LigacaoFora,
    OutraChave,
    VersaoErrada,
};

class Atualizacoes {
public:
    Atualizacoes();
    ~Atualizacoes();
    Atualizacoes(const Atualizacoes&) = delete;
    Atualizacoes& operator=(const Atualizacoes&) = delete;

    // The app folder offered as the new version and the version its bin/Velora reports.
    void definirFonte(const QString& pastaApp, const QString& versao);
    // The private key (PEM) that signs; by default the build's own update key.
    void definirChave(const QString& privadaPem);
    // Switches the offer; false (see erro()) when its installer cannot be made.
    [[nodiscard]] bool oferecer(OfertaSim oferta);
    [[nodiscard]] OfertaSim oferta() const;
    [[nodiscard]] QString erro() const;
    // The archive the current offer serves (empty for offers without one).
    [[nodiscard]] QString pacote() const;
    [[nodiscard]] QString versao() const;

    // The offer of a --update value, or none for an unknown one.
    [[nodiscard]] static std::optional<OfertaSim> cenario(const QString& nome);

    // Adds the offer and the installers to the routes; `base` gives the
    // simulator's own address once it listens.
    void registar(Rotas& rotas, std::function<QString()> base);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velora::sim
