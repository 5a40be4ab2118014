/*
 * Keeps a single quit listener for the process and awaits it before calling podeSair.
 */
#include "ciclo_de_vida.h"

namespace velora {
namespace {
CicloDeVida::Ouvinte g_ouvinte;
int g_handle = 0;
}  // namespace

int CicloDeVida::registar(Ouvinte ouvinte) {
    g_ouvinte = std::move(ouvinte);
    return ++g_handle;
}

void CicloDeVida::remover(int handle) {
    // After two registrations, remover(1) does nothing and remover(2) clears the listener.
    if (handle == g_handle) g_ouvinte = nullptr;
}

QCoro::Task<> CicloDeVida::pedirSaida(std::function<void()> podeSair) {
    // The copy keeps the listener alive if it is removed or replaced while suspended.
    if (auto ouvinte = g_ouvinte) {
        try {
            co_await ouvinte();
        } catch (...) {
            // The app always quits.
        }
    }
    podeSair();
}

}  // namespace velora
