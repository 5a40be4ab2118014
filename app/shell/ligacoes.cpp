// What the layers below hand on to each other without knowing each other: the
// gateway gives the hello's brand member and asks for a name to show when the
// account has none; the brand is what takes the one and gives the other.
//
// Wired at static initialisation, not in Arranque::main: the tests, which link
// the whole app library and never run the start-up, say hello to the panel too.
#include "brand/brand.h"
#include "gateway/gateway.h"

namespace velora {
namespace {

bool ligar() {
    // The hello waits for the brand to be taken (and stored) before it goes on.
    Gateway::aoReceberMarca([](std::optional<QJsonValue> marca) { return Brand::doServidor(std::move(marca)); });
    Gateway::aoPrecisarDeNome([] { return Brand::nomeNoEcra(); });
    return true;
}

[[maybe_unused]] const bool ligado = ligar();

}  // namespace
}  // namespace velora
