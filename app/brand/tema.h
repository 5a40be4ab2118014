#pragma once
// QML's view of the theme and the brand marks: notifying properties over the
// class-level state of Fx and Brand, which stays where it is.
#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace velora {

class Tema : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent NOTIFY mudou)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY mudou)
    Q_PROPERTY(QColor accentDeep READ accentDeep NOTIFY mudou)
    Q_PROPERTY(QColor pagina READ pagina CONSTANT)
    Q_PROPERTY(QColor superficie READ superficie CONSTANT)
    Q_PROPERTY(QString fonteTexto READ fonteTexto CONSTANT)
    Q_PROPERTY(QString fonteIcones READ fonteIcones CONSTANT)
    // Brand marks.
    Q_PROPERTY(QString marcaNome READ marcaNome NOTIFY marcaMudou)
    Q_PROPERTY(bool marcaTemNome READ marcaTemNome NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaInicial READ marcaInicial NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaLogo READ marcaLogo NOTIFY marcaMudou)
    Q_PROPERTY(int versao READ versao NOTIFY marcaMudou)

public:
    static Tema* instancia();
    static Tema* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QColor accent() const;
    [[nodiscard]] QColor onAccent() const;
    [[nodiscard]] QColor accentDeep() const;
    [[nodiscard]] QColor pagina() const;
    [[nodiscard]] QColor superficie() const;
    [[nodiscard]] QString fonteTexto() const { return QStringLiteral("Inter"); }
    [[nodiscard]] QString fonteIcones() const { return QStringLiteral("Material Icons"); }
    [[nodiscard]] QString marcaNome() const;
    [[nodiscard]] bool marcaTemNome() const;
    [[nodiscard]] QString marcaInicial() const;
    [[nodiscard]] QString marcaLogo() const;
    [[nodiscard]] int versao() const;

    // The brand changed: raise the counter that the app root listens to.
    static void marcaAlterada();

signals:
    void mudou();
    void marcaMudou();

private:
    Tema();
};

}  // namespace velora
