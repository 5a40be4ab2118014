#pragma once
// One reset of every process-wide service, for tests that run many flows in
// one process. Each service registers how it forgets its state; nothing above
// this layer needs to know which services exist.
#include <functional>

namespace velora {

class Reinicio {
public:
    Reinicio() = delete;
    // Called from a service's own file at static initialisation; gives true.
    static bool registar(std::function<void()> reiniciar);
    // Every registered service back to its start state (tests only).
    static void tudo();
};

}  // namespace velora
