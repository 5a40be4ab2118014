#pragma once
// Navigation and overlays requested from C++. QML renders what is asked (the
// page stack in Main.qml, dialogs in Dialogos.qml); tests answer dialogs
// themselves by listening to dialogoPedido.
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QCoroTask>
#include <optional>

#include "dialogo.h"

namespace velora {

class Navegacao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The app's pages. The page stack (Main.qml) knows each by the name that
    // `nome` gives; a name it does not know is logged and nothing opens.
    enum class Pagina { Boot, Login, Home, Player, Detalhe, Pesquisa, Definicoes, Atualizacao };
    Q_ENUM(Pagina)
    [[nodiscard]] static QString nome(Pagina pagina);

    static Navegacao* instancia();
    static Navegacao* create(QQmlEngine*, QJSEngine*);

    static void substituir(Pagina pagina);      // replaces the current page
    static void substituirTudo(Pagina pagina);  // clears the stack first
    static void empurrar(Pagina pagina, const QVariantMap& args = {});
    // A modal dialog of the kind `dialogo.tipo`, laid out by Dialogos.qml.
    // Gives true for its main button, false for the other one, and none when
    // it closed another way (a click outside, where the kind allows it).
    [[nodiscard]] static QCoro::Task<std::optional<bool>> dialogo(Dialogo dialogo);

    // The dialog's answer: true or false as above, undefined for none.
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
    void dialogoPedido(int id, const velora::Dialogo& dialogo);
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
