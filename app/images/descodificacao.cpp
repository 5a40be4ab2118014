#include "descodificacao.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace velora::descodificacao {

QSize tamanhoPara(QSize natural, int largura) {
    if (largura <= 0 || largura >= natural.width()) return natural;
    const qint64 altura = (qint64(natural.height()) * largura + natural.width() / 2) / natural.width();
    return {largura, int(qMax<qint64>(1, altura))};
}

Resultado<QImage> descodificar(QIODevice* fonte, int largura) {
    QImageReader leitor(fonte);
    leitor.setDecideFormatFromContent(true);
    // The size a header reports is not every format's last word (a GIF's
    // frames may reach past it): the decoder's own allocation is held to the
    // same bound, four bytes a pixel, in whole megabytes.
    leitor.setAllocationLimit(int((kMaximoPixeis * 4 + (1 << 20) - 1) >> 20));
    if (!leitor.canRead()) return Falha::formato(kNaoEImagem);
    // The size comes from the header: nothing has been decoded yet. A format
    // that cannot tell it in advance cannot be bounded, so it is refused.
    const QSize natural = leitor.size();
    if (!natural.isValid() || natural.isEmpty()) return Falha::formato(kNaoEImagem);
    if (qint64(natural.width()) * natural.height() > kMaximoPixeis) return Falha::formato(kDemasiadoGrande);
    const QSize alvo = tamanhoPara(natural, largura);
    if (alvo != natural) leitor.setScaledSize(alvo);
    QImage imagem = leitor.read();
    if (imagem.isNull()) return Falha::formato(kNaoEImagem);
    if (qint64(imagem.width()) * imagem.height() > kMaximoPixeis) return Falha::formato(kDemasiadoGrande);
    // A decoder that read past its header (a GIF frame wider than the screen
    // it claims) ignored the scaled size: the view still gets the width it
    // asked for.
    if (largura > 0 && imagem.width() > largura)
        imagem = imagem.scaled(tamanhoPara(imagem.size(), largura), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return imagem;
}

Resultado<QImage> descodificarFicheiro(const QString& caminho, int largura) {
    const QFileInfo info(caminho);
    // A named pipe or a device would block the worker on open or read forever.
    if (!info.exists()) return Falha::rede(kSemFicheiro);
    if (!info.isFile()) return Falha::formato(kNaoEImagem);
    if (info.size() > kMaximoCorpo) return Falha::formato(kDemasiadoGrande);
    QFile ficheiro(caminho);
    if (!ficheiro.open(QIODevice::ReadOnly)) return Falha::rede(kSemFicheiro);
    return descodificar(&ficheiro, largura);
}

}  // namespace velora::descodificacao
