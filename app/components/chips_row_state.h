#pragma once
// The behaviour of a scrolling row of chips: whether its scroll arrows show,
// where a wheel or an arrow click takes it.
#include <QObject>
#include <QQmlEngine>

namespace velora {

class ChipsRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool temEsquerda READ temEsquerda NOTIFY setasChanged)
    Q_PROPERTY(bool temDireita READ temDireita NOTIFY setasChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool temEsquerda() const { return m_esquerda; }
    [[nodiscard]] bool temDireita() const { return m_direita; }
    // The arrows for a scroll offset and the furthest offset; notifies only on a change.
    Q_INVOKABLE void upd(double offset, double maximo);
    // A wheel or trackpad event's movement along the row: of its two deltas
    // the larger (the horizontal one when equal), pixels when the device gives
    // them, else the wheel's angle.
    Q_INVOKABLE static double deltaRoda(double pixelX, double pixelY, double anguloX, double anguloY);
    // Offset plus a movement, clamped between 0 and the furthest offset.
    Q_INVOKABLE static double alvo(double offset, double distancia, double maximo);

    static constexpr double kLimiar = 4;            // points from an end before its arrow shows
    static constexpr double kPasso = 280;           // an arrow click's distance
    static constexpr int kDuracaoMs = 220;          // its ease-out
    static constexpr double kPixeisPorDegrau = 60;  // one notch of a mouse wheel
    Q_PROPERTY(double passo READ passo CONSTANT)
    Q_PROPERTY(int duracao READ duracao CONSTANT)
    [[nodiscard]] double passo() const { return kPasso; }
    [[nodiscard]] int duracao() const { return kDuracaoMs; }

signals:
    void setasChanged();

private:
    bool m_esquerda = false;
    bool m_direita = false;
};

}  // namespace velora
