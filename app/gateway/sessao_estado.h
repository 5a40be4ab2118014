#pragma once
// The session: the token and the account's name from the service, kept here
// and nowhere else, and followed by QML and the screens (the account label,
// whether there is a session token). Only the gateway's hello, login and
// logout write them.
#include "gateway.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

namespace velora {

class Sessao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString contaVisivel READ contaVisivel NOTIFY contaChanged)
    Q_PROPERTY(bool temSessao READ temSessao NOTIFY temSessaoChanged)

public:
    static Sessao* instancia();
    static Sessao* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] static const std::optional<QString>& token();
    [[nodiscard]] static const std::optional<QString>& nomeConta();

    [[nodiscard]] QString contaVisivel() const { return Gateway::contaVisivel(); }
    [[nodiscard]] bool temSessao() const { return token().has_value(); }

signals:
    void contaChanged();
    void temSessaoChanged();

private:
    Sessao() = default;
    // An empty token is no token. Each change is signalled.
    static void definirToken(std::optional<QString> token);
    static void definirNomeConta(std::optional<QString> nome);
    // What a hello or a login answers: the token, then the name.
    static void definir(std::optional<QString> token, std::optional<QString> nome);
    static void largarToken() { definirToken(std::nullopt); }
    static void esquecer();
    static const bool registado;
    friend class Gateway;
    friend struct TesteGateway;
};

}  // namespace velora
