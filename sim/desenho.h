#pragma once
// The pictures of the simulator's image host: channel logos, posters, backdrops
// and episode stills, each a pure function of its text and seed.
//
// Text is drawn with a built-in 5x7 block alphabet (A-Z, 0-9 and a few signs;
// accents are dropped), not with fonts: fonts need a QGuiApplication, and these
// pictures are made on the server's threads in programs that have none.

#include <QImage>
#include <QString>

namespace velora::sim::desenho {

// 240x160: the name's initials large and the name small, over a colour of the
// seed; with transparente the background is clear and the colour a badge.
[[nodiscard]] QImage logotipo(const QString& nome, quint32 semente, bool transparente);
// 400x600: a poster or a series cover, the title near the bottom.
[[nodiscard]] QImage cartaz(const QString& titulo, quint32 semente);
// A landscape picture (backdrop or still) of any size, with an optional small
// caption in a corner.
[[nodiscard]] QImage paisagem(int largura, int altura, quint32 semente, const QString& legenda = {});

// Width in pixels of texto at escala (each block escala pixels wide).
[[nodiscard]] int larguraTexto(const QString& texto, int escala);

}  // namespace velora::sim::desenho
