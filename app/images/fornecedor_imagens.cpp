/*
 * Turns each image id into a request shared by the loader and the response given to Qt Quick. The
 * response emits finished() when the request calls back, and takes its image or error text from
 * that request. Cancelling hands the same request back to the loader.
 */
#include "fornecedor_imagens.h"

#include "cache_imagens.h"

#include <QUrl>

namespace velora {

RespostaImagem::RespostaImagem(CarregadorImagens* carregador, std::shared_ptr<PedidoImagem> pedido)
    : m_carregador(carregador), m_pedido(std::move(pedido)) {
    m_pedido->avisar(this, [this] { emit finished(); });
}

RespostaImagem::~RespostaImagem() { m_pedido->desligar(); }

QQuickTextureFactory* RespostaImagem::textureFactory() const {
    const QImage imagem = m_pedido->imagem();
    if (imagem.isNull()) return nullptr;
    return QQuickTextureFactory::textureFactoryForImage(imagem);
}

QString RespostaImagem::errorString() const { return m_pedido->erro(); }

void RespostaImagem::cancel() { m_carregador->cancelar(m_pedido); }

FornecedorImagens::FornecedorImagens(CarregadorImagens* carregador) : m_carregador(carregador) {}

QQuickImageResponse* FornecedorImagens::requestImageResponse(const QString& id, const QSize& tamanho) {
    CarregadorImagens* carregador = m_carregador ? m_carregador : CacheImagens::carregador();
    const QString endereco = CarregadorImagens::chave(QUrl::fromPercentEncoding(id.toUtf8()));
    // A default QSize has width -1, which becomes 0 here: the natural size.
    auto pedido = std::make_shared<PedidoImagem>(endereco, qMax(0, tamanho.width()));
    auto* resposta = new RespostaImagem(carregador, pedido);
    // Asked for last, so the response has already registered its callback by then.
    carregador->pedir(pedido);
    return resposta;
}

}  // namespace velora
