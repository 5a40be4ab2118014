/*
 * Keeps the callbacks in a function-local list, built on first use because registrations run
 * during static initialisation, in no fixed order across files.
 */
#include "reinicio.h"

#include <vector>

namespace velora {
namespace {
std::vector<std::function<void()>>& registados() {
    static std::vector<std::function<void()>> lista;
    return lista;
}
}  // namespace

bool Reinicio::registar(std::function<void()> reiniciar) {
    registados().push_back(std::move(reiniciar));
    return true;
}

void Reinicio::tudo() {
    for (const auto& r : registados()) r();
}

}  // namespace velora
