#include "navegacao.h"

#include <QCoroSignal>

namespace velora {

Navegacao* Navegacao::instancia() {
    static auto* n = new Navegacao;
    return n;
}

Navegacao* Navegacao::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void Navegacao::substituir(const QString& pagina) { emit instancia()->substituirPedido(pagina); }
void Navegacao::substituirTudo(const QString& pagina) { emit instancia()->substituirTudoPedido(pagina); }
void Navegacao::empurrar(const QString& pagina, const QVariantMap& args) {
    emit instancia()->empurrarPedido(pagina, args);
}


void Navegacao::responderDialogo(int id, const QVariant& resultado) {
    m_respostas.insert(id, resultado);
    emit dialogoRespondido(id, resultado);
}

QCoro::Task<QVariant> Navegacao::dialogo(QVariantMap conteudo) {
    Navegacao* n = instancia();
    const int id = n->m_proximo++;
    emit n->dialogoPedido(id, conteudo);
    // Someone may have answered synchronously, from a slot of dialogoPedido.
    while (!n->m_respostas.contains(id)) {
        const auto r = co_await qCoro(n, &Navegacao::dialogoRespondido);
        if (std::get<0>(r) == id) break;
    }
    const QVariant resultado = n->m_respostas.take(id);
    emit n->dialogoFechado(id);
    co_return resultado;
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
