#pragma once
// Navigation and overlays requested from C++. QML renders what is asked (the
// page stack in Main.qml, dialogs in Dialogos.qml); tests answer dialogs
// themselves by listening to dialogoPedido.
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QCoroTask>

namespace velora {

class Navegacao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Page names: "boot", "login", "home" and, as they land, the pushed pages.
    static Navegacao* instancia();
    static Navegacao* create(QQmlEngine*, QJSEngine*);

    static void substituir(const QString& pagina);       // replaces the current page
    static void substituirTudo(const QString& pagina);   // clears the stack first
    static void empurrar(const QString& pagina, const QVariantMap& args = {});
    // A modal dialog; gives what its button answered (an invalid QVariant when
    // it closed another way). conteudo: "titulo", "corpo", "botoes" (list of maps
    // with "texto", "valor", "principal").
    [[nodiscard]] static QCoro::Task<QVariant> dialogo(QVariantMap conteudo);

    Q_INVOKABLE void responderDialogo(int id, const QVariant& resultado);
    // A short message strip at the bottom of the window, one at a time: a
    // new one replaces the one showing.
    static void mensagem(const QString& texto);
    static void esconderMensagem();
    [[nodiscard]] static QString mensagemAtual() { return instancia()->m_mensagem; }
    static constexpr int kDuracaoMensagemMs = 4000;

signals:
    void substituirPedido(const QString& pagina);
    void substituirTudoPedido(const QString& pagina);
    void empurrarPedido(const QString& pagina, const QVariantMap& args);
    void dialogoPedido(int id, const QVariantMap& conteudo);
    void dialogoRespondido(int id, const QVariant& resultado);
    void dialogoFechado(int id);
    void mensagemPedida(const QString& texto, int duracaoMs);
    void mensagemEscondida();

private:
    Navegacao() = default;
    int m_proximo = 1;
    QHash<int, QVariant> m_respostas;
    QString m_mensagem;  // the message asked last, until hidden
};

}  // namespace velora
