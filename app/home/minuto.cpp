#include "minuto.h"

#include <QTime>
#include <QtGlobal>

namespace velora {

Minuto* Minuto::instancia() {
    static auto* m = new Minuto;
    return m;
}

Minuto::Minuto() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        emit passou();
        armar();
    });
    armar();
}

void Minuto::armar() {
#ifdef VELORA_TEST_SEAMS
    // Long-running benchmarks speed the page's clock up instead of waiting minutes.
    if (const int curto = qEnvironmentVariableIntValue("VELORA_TEST_MINUTO_MS"); curto > 0) {
        m_timer.start(curto);
        return;
    }
#endif
    // To the next whole minute (and a little past it, so the clock has turned).
    const int ms = 60000 - QTime::currentTime().msecsSinceStartOfDay() % 60000 + 50;
    m_timer.start(ms);
}

}  // namespace velora
