#pragma once
// The sections of the home page, in rail order: defined here once, read by the
// rail, the section stack and the home state.
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace velora {

class Secoes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{rotulo, icone}] in rail order.
    Q_PROPERTY(QVariantList lista READ lista CONSTANT)

public:
    enum Secao { Direto, Guia, Filmes, Series, Resultados, Radio, Quantas };
    Q_ENUM(Secao)

    static Secoes* create(QQmlEngine*, QJSEngine*);
    [[nodiscard]] static QVariantList lista();
    [[nodiscard]] static constexpr int quantas() { return Quantas; }

private:
    Secoes() = default;
};

}  // namespace velora
