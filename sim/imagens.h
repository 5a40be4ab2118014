#pragma once
// The image host behind the catalogue's pictures, answering the way a panel's
// image host does: no gateway key, cache headers a browser cache honours
// (Cache-Control max-age, ETag, Last-Modified; 304 to If-None-Match and
// If-Modified-Since), and a few addresses broken on purpose.
//
//   /img/live/<id>.png            a channel's or station's logo, 240x160 PNG
//   /img/movie/<id>.jpg           a film's poster, 400x600 JPEG
//   /img/movie/<id>-fundo-1.jpg   its backdrops (also -fundo-2), 1280x720 JPEG
//   /img/series/<id>.jpg          a series' cover, 400x600 JPEG
//   /img/series/<id>-fundo.jpg    its backdrop, 1280x720 JPEG
//   /img/episode/<id>.jpg         an episode's still, 640x360 JPEG
//
// Pictures are drawn on request (see desenho.h), the same bytes for the same
// address every time, and the encoded bytes of the most recent ones are kept.
// Items the catalogue does not have answer 404, as do the logos and posters
// broken on purpose (see catalogo.h); some logos answer an HTML page instead.

#include "pedido.h"

#include <QString>

#include <memory>

namespace velora::sim {

class Catalogo;

// Addresses for tests and the demo, one of each kind.
enum class ExemploImagem {
    Logo,               // PNG on a coloured background
    LogoTransparente,   // PNG with a clear background
    Poster,             // a film's poster
    Fundo,              // a film's backdrop
    Capa,               // a series' cover
    Still,              // an episode's still
    Inexistente,        // a listed logo that answers 404
    PosterInexistente,  // a listed poster that answers 404
    NaoImagem,          // a listed logo that answers 200 with an HTML page
    NaoConfiavel,       // a listed logo at the host with the untrusted certificate
};

class Imagens {
public:
    // memoria: at most this many bytes of encoded pictures are kept.
    explicit Imagens(const Catalogo& catalogo, qsizetype memoria = 48 * 1024 * 1024);
    ~Imagens();
    Imagens(const Imagens&) = delete;
    Imagens& operator=(const Imagens&) = delete;

    [[nodiscard]] static bool caminhoDeImagem(const QString& caminho);
    [[nodiscard]] Resposta responder(const Pedido& p) const;
    // Path of an example address (under its host's base).
    [[nodiscard]] static QString caminho(ExemploImagem e);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velora::sim
