/*
 * Holds the state the login page binds to. QML writes the two text fields straight into their
 * members, submit starts the login, and its progress and outcome show through aEntrar and erro.
 * The properties share one change signal, so a single emit refreshes the bindings on them all.
 */
#pragma once
// The login page: user name and password, the device serial, and the login.
#include <QObject>
#include <QQmlEngine>
#include <QCoroTask>
#include <optional>

namespace velora {

class LoginScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString utilizador MEMBER m_utilizador NOTIFY mudou)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY mudou)
    Q_PROPERTY(bool aEntrar READ aEntrar NOTIFY mudou)
    Q_PROPERTY(bool oculta READ oculta WRITE setOculta NOTIFY mudou)
    Q_PROPERTY(QString erro READ erro NOTIFY mudou)
    Q_PROPERTY(bool temErro READ temErro NOTIFY mudou)
    Q_PROPERTY(QString serie READ serie NOTIFY mudou)

public:
    explicit LoginScreenState(QObject* parent = nullptr);

    [[nodiscard]] bool aEntrar() const { return m_aEntrar; }
    [[nodiscard]] bool oculta() const { return m_oculta; }
    void setOculta(bool v);
    [[nodiscard]] QString erro() const { return m_erro.value_or(QString()); }
    [[nodiscard]] bool temErro() const { return m_erro.has_value(); }
    [[nodiscard]] QString serie() const { return m_serie; }

    // The returned task is dropped: a QCoro coroutine starts at once and runs on without it.
    Q_INVOKABLE void submit() { entrar(); }
    Q_INVOKABLE void alternarOculta() { setOculta(!m_oculta); }
    QCoro::Task<> entrar();

signals:
    void mudou();

private:
    QCoro::Task<> lerSerie();
    QString m_utilizador;
    QString m_password;
    bool m_aEntrar = false;
    bool m_oculta = true;
    std::optional<QString> m_erro;
    // Placeholder until lerSerie has the serial.
    QString m_serie = QStringLiteral("…");
};

}  // namespace velora
