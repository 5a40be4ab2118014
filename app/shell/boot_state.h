#pragma once
// The boot screen: asks the panel whether this device has a session and hands
// over to the login or the home page.
#include <QObject>
#include <QQmlEngine>
#include <QCoroTask>
#include <optional>

namespace velora {

class BootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString erro READ erro NOTIFY erroChanged)
    Q_PROPERTY(bool aLigar READ aLigar NOTIFY erroChanged)

public:
    explicit BootState(QObject* parent = nullptr);

    [[nodiscard]] QString erro() const { return m_erro.value_or(QString()); }
    [[nodiscard]] bool aLigar() const { return !m_erro.has_value(); }

    // The boot flow; also what "Tentar de novo" runs.
    Q_INVOKABLE void go() { correr(); }
    QCoro::Task<> correr();
    void toHome();
    void toLogin();

signals:
    void erroChanged();

private:
    void definirErro(std::optional<QString> erro);
    std::optional<QString> m_erro;
};

}  // namespace velora
