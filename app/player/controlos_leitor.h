#pragma once
// Whether the player's controls show: they come with pointer movement and go
// after `espera` without it, unless held (the pointer over the bar, a menu
// open); let go, the wait starts again.
#include <QObject>
#include <QTimer>
#include <chrono>

namespace velora {

class ControlosLeitor : public QObject {
    Q_OBJECT

public:
    explicit ControlosLeitor(QObject* parent = nullptr);

    [[nodiscard]] bool visiveis() const { return m_visiveis; }
    [[nodiscard]] bool retidos() const { return m_retidos; }
    void setRetidos(bool retidos);
    void ponteiroMexeu();

    static inline std::chrono::milliseconds espera{3000};  // window tests lengthen it

signals:
    void visiveisChanged();
    void retidosChanged();

private:
    void setVisiveis(bool visiveis);

    bool m_visiveis = false;
    bool m_retidos = false;
    QTimer m_esconder;
};

}  // namespace velora
