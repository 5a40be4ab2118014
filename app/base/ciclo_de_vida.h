#pragma once
// The app-lifecycle quit request: the runner asks before the process ends, and
// the registered listener (the app root's) runs its exit preparation first.
#include <QCoroTask>
#include <functional>

namespace velora {

class CicloDeVida {
public:
    CicloDeVida() = delete;
    using Ouvinte = std::function<QCoro::Task<>()>;
    // Gives a handle for remover(); only the holder of the current handle removes it.
    static int registar(Ouvinte ouvinte);
    static void remover(int handle);
    // Runs the listener (if any) and then calls podeSair.
    static QCoro::Task<> pedirSaida(std::function<void()> podeSair);
};

}  // namespace velora
