#pragma once
// The accent colour and the colours derived from it. The accent starts as the
// system's, the brand may replace it, and whatever is chosen is first made
// readable against the dark page by the contrast rule.
#include <QColor>
#include <QPalette>
#include <QObject>
#include <QCoroTask>

namespace velora {

class Fx {
public:
    Fx() = delete;

    static inline QColor accent{0xFF4CC2FFu};
    static inline QColor onAccent{Qt::black};
    static inline QColor accentDeep{0xFF1E6A80u};
    static inline QColor doSistema{0xFF4CC2FFu};

    static constexpr QRgb kPagina = 0xFF202020u;
    static constexpr QRgb kSuperficie = 0xFF272727u;

    // Reads the system accent through the runner once, at start-up.
    static QCoro::Task<> initFromSystem();
    static void aplicarAcento(const QColor& cor);
    static void reporAcentoDoSistema();
    [[nodiscard]] static QColor brilho(double opacidade);
    // The toolkit's own palette (selection, focus, stock controls) in the
    // theme's colours and the current accent. Follows every accent change.
    [[nodiscard]] static QPalette paleta();
    static void aplicarPaleta();

    // Relative luminance (WCAG 2.0) and contrast ratio against the page.
    [[nodiscard]] static double lum(const QColor& c);
    [[nodiscard]] static double razao(const QColor& c);
    // Lightens a colour in HSL steps of 0.04 until its contrast ratio is 2.2.
    [[nodiscard]] static QColor legivel(const QColor& c);

    // Emits mudou() whenever the colours change, for the QML facade.
    [[nodiscard]] static QObject* notificador();
    // Back to the start values (tests).
    static void reiniciar();
};

// Signals for Fx's class-level state.
class FxNotificador : public QObject {
    Q_OBJECT
signals:
    void mudou();
};

}  // namespace velora
