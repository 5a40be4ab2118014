#pragma once
// The live dot's cycle. Every dot shown takes its phase from one clock that
// steps ten times a second, not from an animation: an animation asks for a
// frame at the display's rate, and a frame redraws the whole window, so a
// 6-point dot on the home page kept the window drawing sixty frames a second
// (about a core on a software renderer) while nothing else moved. At this
// size the halo's steps (a third of a point, 2.5 % of opacity) do not show.
// All dots step together, so two of them cost the frames of one.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velora {

class PulseState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The cycle's position, 0 to 1, repeating every 2 seconds while `ativo`.
    Q_PROPERTY(double fase READ fase NOTIFY faseChanged)
    // Whether the dot is shown; the clock runs while any dot is.
    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)

public:
    explicit PulseState(QObject* parent = nullptr);
    ~PulseState() override;

    [[nodiscard]] double fase() const { return m_fase; }
    [[nodiscard]] bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);

    static constexpr std::chrono::milliseconds kCiclo{2000};
    static constexpr std::chrono::milliseconds kPasso{100};

    // The shared clock's state, for tests.
    [[nodiscard]] static bool relogioACorrer();
    [[nodiscard]] static int ativos();
    // Test seam: the time the phase is read from (milliseconds); null restores the real one.
    static void definirRelogio(std::function<qint64()> agoraMs);
    // Test seam: one step of the shared clock now.
    static void passo();

signals:
    void faseChanged();
    void ativoChanged();

private:
    void atualizar(qint64 agoraMs);

    double m_fase = 0;
    bool m_ativo = false;
};

}  // namespace velora
