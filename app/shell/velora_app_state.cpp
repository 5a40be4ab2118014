/*
 * Destroying the object withdraws the exit listener its constructor registered, using the id kept
 * between the two.
 */
#include "velora_app_state.h"

#include "arranque.h"
#include "base/ciclo_de_vida.h"

namespace velora {

VeloraAppState::VeloraAppState(QObject* parent) : QObject(parent) {
    ouvinteSaida = CicloDeVida::registar([] { return Arranque::prepararSaida(); });
}

VeloraAppState::~VeloraAppState() { CicloDeVida::remover(ouvinteSaida); }

}  // namespace velora
