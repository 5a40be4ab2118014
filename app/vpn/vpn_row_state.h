#pragma once
// The VPN row of the settings screen: whether the tunnel is on, and the switch
// that brings it up or down. `ligada` is read from the tunnel when the row is
// made and after each of its own switch actions, never from the switch.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

namespace velora {

class VpnRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The panel's VPN is active for this device (read when the row is made).
    Q_PROPERTY(bool ativa READ ativa CONSTANT)
    Q_PROPERTY(bool ligada READ ligada NOTIFY estadoChanged)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY estadoChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY estadoChanged)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY estadoChanged)
    // The row's only text while the panel's VPN is not active.
    Q_PROPERTY(QString textoInativa MEMBER kInativa CONSTANT)

public:
    explicit VpnRowState(QObject* parent = nullptr);

    [[nodiscard]] bool ativa() const { return m_ativa; }
    [[nodiscard]] bool ligada() const { return m_ligada; }
    [[nodiscard]] bool ocupado() const { return m_ocupado; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString subtitulo() const;

    static inline const QString kInativa = QStringLiteral(
        "A VPN é ativada pelo teu revendedor no painel, pelo número de série deste Mac. Ainda não está ativa aqui.");

    // The switch moved to `ligar`. Ignored while an action runs.
    Q_INVOKABLE void toggle(bool ligar);
    // The same action, awaitable (tests).
    QCoro::Task<> correrToggle(bool ligar);
    static void snack(const QString& texto);

signals:
    void estadoChanged();

private:
    bool m_ativa = false;
    bool m_ligada = false;
    bool m_ocupado = false;
};

}  // namespace velora
