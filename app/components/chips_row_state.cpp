#include "chips_row_state.h"

#include <algorithm>
#include <cmath>

namespace velora {

void ChipsRowState::upd(double offset, double maximo) {
    const bool esquerda = offset > kLimiar;
    const bool direita = offset < maximo - kLimiar;
    if (esquerda == m_esquerda && direita == m_direita) return;
    m_esquerda = esquerda;
    m_direita = direita;
    emit setasChanged();
}

double ChipsRowState::deltaRoda(double pixelX, double pixelY, double anguloX, double anguloY) {
    double x = pixelX, y = pixelY;
    if (x == 0 && y == 0) {
        // 120 eighths of a degree to a notch.
        x = anguloX / 120.0 * kPixeisPorDegrau;
        y = anguloY / 120.0 * kPixeisPorDegrau;
    }
    const double d = std::abs(y) > std::abs(x) ? y : x;
    // Wheel down and a swipe to the left both move the row on to the right.
    return -d;
}

double ChipsRowState::alvo(double offset, double distancia, double maximo) {
    return std::clamp(offset + distancia, 0.0, std::max(0.0, maximo));
}

}  // namespace velora
