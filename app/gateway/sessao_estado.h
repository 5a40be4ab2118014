#pragma once
// The session as QML and the screens follow it: the account label and whether
// there is a session token. Gateway::token and Gateway::nomeConta hold the
// values; every write of theirs reaches this one instance, which notifies.
#include "gateway.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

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

    [[nodiscard]] QString contaVisivel() const { return Gateway::contaVisivel(); }
    [[nodiscard]] bool temSessao() const { return Gateway::token.has_value(); }

signals:
    void contaChanged();
    void temSessaoChanged();

private:
    Sessao() = default;
};

}  // namespace velora
