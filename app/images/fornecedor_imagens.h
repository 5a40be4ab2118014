#pragma once
// The image provider every image of the app goes through ("image://velora/<address
// percent-encoded>"): Qt Quick asks it on its loader thread with the width the
// Image's sourceSize asks for, and it answers from CarregadorImagens. When an
// Image goes away before its image arrives, Qt cancels the response, and the
// loader drops the request (and its download when nobody else waits for it).
#include "carregador_imagens.h"

#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>

#include <memory>

namespace velora {

class RespostaImagem final : public QQuickImageResponse {
public:
    RespostaImagem(CarregadorImagens* carregador, std::shared_ptr<PedidoImagem> pedido);
    ~RespostaImagem() override;

    [[nodiscard]] QQuickTextureFactory* textureFactory() const override;
    [[nodiscard]] QString errorString() const override;
    // Qt still waits for finished() after a cancel; it comes on the next turn
    // of this object's thread.
    void cancel() override;

    [[nodiscard]] const std::shared_ptr<PedidoImagem>& pedido() const { return m_pedido; }

private:
    CarregadorImagens* const m_carregador;
    const std::shared_ptr<PedidoImagem> m_pedido;
};

class FornecedorImagens final : public QQuickAsyncImageProvider {
public:
    // carregador: the loader it asks, which must outlive it; none: the
    // process-wide one (CacheImagens::carregador).
    explicit FornecedorImagens(CarregadorImagens* carregador = nullptr);

    // id: the address, percent-encoded; tamanho: the width to decode at (the
    // height follows the aspect ratio; 0 or less: the natural size).
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& tamanho) override;

private:
    CarregadorImagens* const m_carregador;
};

}  // namespace velora
