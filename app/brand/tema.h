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
    // The support contact as drawn (a long one cut), or empty; and whole, as
    // copying it gives it.
    Q_PROPERTY(QString marcaSuporte READ marcaSuporte NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaSuporteInteiro READ marcaSuporteInteiro NOTIFY marcaMudou)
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
    [[nodiscard]] QString marcaSuporte() const;
    [[nodiscard]] QString marcaSuporteInteiro() const;
    [[nodiscard]] int versao() const;

    // Gives the interface font its fallbacks, before any text is laid out.
    static void instalarFontes();

    // A type size that falls between two pixels (10.5, 12.5) as a font's point
    // size: a font's pixel size is whole, and its point size goes through the
    // screen's logical resolution.
    Q_INVOKABLE qreal pontos(qreal tamanho) const;

    // The brand changed visibly: raise the counter that the app root listens to.
    static void marcaAlterada();
    // The brand was restored or forgotten: views read it again, the counter stays.
    static void avisarMarca();

signals:
    void mudou();
    void marcaMudou();

private:
    Tema();
};

}  // namespace velora
