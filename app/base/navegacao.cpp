/*
 * Turns static calls from C++ into signals of one shared object, for the interface to act on. Page
 * and message requests are emitted without waiting, while dialogo suspends its caller until
 * responderDialogo brings an answer under the same id. Answers pass through m_respostas, so one
 * that arrives before the wait begins is still found.
 */
#include "navegacao.h"

#include "espera_sinal.h"

namespace velora {

Navegacao* Navegacao::instancia() {
    static auto* n = new Navegacao;
    return n;
}

Navegacao* Navegacao::create(QQmlEngine*, QJSEngine*) {
    // Without this the engine would own the object and delete it on shutdown, leaving instancia()
    // with a dangling pointer.
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

QString Navegacao::nome(Pagina pagina) {
    switch (pagina) {
    case Pagina::Boot: return QStringLiteral("boot");
    case Pagina::Login: return QStringLiteral("login");
    case Pagina::Home: return QStringLiteral("home");
    case Pagina::Player: return QStringLiteral("player");
    case Pagina::Detalhe: return QStringLiteral("detalhe");
    case Pagina::Pesquisa: return QStringLiteral("pesquisa");
    case Pagina::Definicoes: return QStringLiteral("definicoes");
    case Pagina::Atualizacao: return QStringLiteral("atualizacao");
    }
    return {};
}

void Navegacao::substituir(Pagina pagina) { emit instancia()->substituirPedido(nome(pagina)); }
void Navegacao::substituirTudo(Pagina pagina) { emit instancia()->substituirTudoPedido(nome(pagina)); }
void Navegacao::empurrar(Pagina pagina, const QVariantMap& args) {
    emit instancia()->empurrarPedido(nome(pagina), args);
}

void Navegacao::responderDialogo(int id, const QVariant& resultado) {
    // Stored before the signal, because a woken dialogo takes its answer from here.
    m_respostas.insert(id, resultado);
    emit dialogoRespondido(id, resultado);
}

QCoro::Task<std::optional<bool>> Navegacao::dialogo(Dialogo dialogo) {
    Navegacao* n = instancia();
    const int id = n->m_proximo++;
    emit n->dialogoPedido(id, dialogo);
    // Someone may have answered synchronously, from a slot of dialogoPedido.
    while (!n->m_respostas.contains(id)) {
        // Answers to other dialogs end this wait too: with 1 and 2 open, an answer to 2 sends 1
        // back to waiting.
        const auto r = co_await esperarSinal(n, &Navegacao::dialogoRespondido);
        if (!r) co_return std::nullopt;
        if (std::get<0>(*r) == id) break;
    }
    const QVariant resultado = n->m_respostas.take(id);
    emit n->dialogoFechado(id);
    std::optional<bool> resposta;
    // Only a real bool counts: an undefined value, or the text "true", gives none.
    if (resultado.typeId() == QMetaType::Bool) resposta = resultado.toBool();
    co_return resposta;
}

void Navegacao::mensagem(const QString& texto) {
    instancia()->m_mensagem = texto;
    emit instancia()->mensagemPedida(texto, kDuracaoMensagemMs);
}

void Navegacao::esconderMensagem() {
    instancia()->m_mensagem.clear();
    emit instancia()->mensagemEscondida();
}

}  // namespace velora
