#pragma once
// Decoding one image at the width its caller shows it, with bounds a huge or
// hostile image cannot get past: the encoded bytes (a body or a file) and the
// pixels of the image before scaling, both checked before anything is
// allocated for its pixels. Runs on any thread.
#include "base/resultado.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace velora::descodificacao {

// The most bytes an image's body or file may have.
inline constexpr qint64 kMaximoCorpo = 20LL << 20;
// The most pixels an image may have as encoded (a 5000 × 5000 image, some
// 100 MB decoded): larger ones are refused before they are decoded.
inline constexpr qint64 kMaximoPixeis = 25'000'000;

inline const QString kNaoEImagem = QStringLiteral("não é uma imagem");
inline const QString kDemasiadoGrande = QStringLiteral("imagem demasiado grande");
inline const QString kSemFicheiro = QStringLiteral("ficheiro de imagem inexistente");

// The size an image of `natural` size is decoded at for `largura`: that width
// with the aspect ratio kept, or the natural size when no width is asked for
// (0 or less) or the image is narrower (never enlarged).
[[nodiscard]] QSize tamanhoPara(QSize natural, int largura);

// Decodes what `fonte` holds (read from its current position) at `largura`.
// The format is told by the content, never by a name. Formato when it is not
// an image Qt can read or is over kMaximoPixeis.
[[nodiscard]] Resultado<QImage> descodificar(QIODevice* fonte, int largura);
// The same for a regular file of at most kMaximoCorpo bytes (anything else,
// a folder or a named pipe, is refused without being opened).
[[nodiscard]] Resultado<QImage> descodificarFicheiro(const QString& caminho, int largura);

}  // namespace velora::descodificacao
