#pragma once
// The wall clock of the app, in one place so that tests can fix it.
#include <QtGlobal>
#include <functional>

namespace velora {

class Relogio {
public:
    Relogio() = delete;
    // Seconds since the epoch: from `fonte` when set, else the system clock.
    [[nodiscard]] static qint64 agora();
    static inline std::function<qint64()> fonte;
};

}  // namespace velora
