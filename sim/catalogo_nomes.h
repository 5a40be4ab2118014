#pragma once
// Names, people and numbers of the generated catalogue. Everything is a pure
// function of an index or a seed, so the same catalogue comes out every time.

#include <QString>
#include <QStringList>

namespace velora::sim::geracao {

inline constexpr int kPrimeiroCanal = 1001;
inline constexpr int kPrimeiraRadio = 5001;
inline constexpr int kPrimeiroFilme = 20001;
inline constexpr int kPrimeiraSerie = 30001;
inline constexpr qint64 kDia = 86400;

// Live TV categories; "FMX Sports" and "Alfama TV" are among them and are not radio.
[[nodiscard]] QStringList categoriasCanais();
// The live TV categories for that many channels: the ones above, and for large
// catalogues generated ones ("Brasil | Desporto") up to about one per 150
// channels, at most kMaxCategoriasCanais.
[[nodiscard]] QStringList categoriasCanais(int canais);
inline constexpr int kCanaisPorCategoria = 150;
inline constexpr int kMaxCategoriasCanais = 400;
// Radio categories, each radio by name ("Rádios Portugal", "FM Clássica", "Radio Mundo").
[[nodiscard]] QStringList categoriasRadio();
// Film categories; the last one ("Curtas-Metragens") never holds a film.
[[nodiscard]] QStringList categoriasFilmes();
inline constexpr int kCategoriasFilmesComItens = 16;
[[nodiscard]] QStringList categoriasSeries();

// A well-mixed 32-bit number for an index.
[[nodiscard]] quint32 semente(quint32 x);

[[nodiscard]] QString nomeRadio(int categoriaRadio, int n);
// Names by index. A few are hard to lay out, for films and series alike: index
// kNomeForaBmp has characters outside the Basic Multilingual Plane (surrogate
// pairs), kNomeDireitaEsquerda is Arabic or Hebrew text (right to left), and
// kNomeLongo is kTamanhoNomeLongo characters long.
[[nodiscard]] QString nomeFilme(int k);
[[nodiscard]] QString nomeSerie(int k);
inline constexpr int kNomeForaBmp = 2, kNomeDireitaEsquerda = 3, kNomeLongo = 6;
inline constexpr int kTamanhoNomeLongo = 2000;
// The awkward-names variant of a name (Escala::nomesDificeis), by index: the
// name with what catalogues of this kind carry and an interface font lacks,
// one of flag emoji, emoji (some joined into one picture), Chinese, Japanese or
// Korean, Arabic or Hebrew (right to left), or combining marks (the name
// decomposed). Nothing that would make a TV category look like radio.
[[nodiscard]] QString nomeDificil(const QString& nome, int k);
[[nodiscard]] QString lugarSerie(int k);  // the place in the series' name
[[nodiscard]] QString lugar(quint32 s);
[[nodiscard]] QString tituloEpisodio(quint32 s);
[[nodiscard]] QString pessoas(quint32 s, int n);  // "A, B, C"
[[nodiscard]] QString pais(quint32 s);
[[nodiscard]] QString idTrailer(quint32 s);        // 11 characters, like a video site's ids
[[nodiscard]] QString duracaoTexto(int segundos);  // "HH:MM:SS"
[[nodiscard]] QString data(qint64 segundos);       // local "yyyy-MM-dd"

// How a generated live channel (by its index) is served: interlaced pictures,
// and HLS rather than TS as the listing's address.
[[nodiscard]] inline bool canalEntrelacado(int indice) { return indice % 3 == 2; }
[[nodiscard]] inline bool canalHls(int indice) { return indice % 4 == 1; }

// Films (by index) whose listed poster answers 404 on the image host.
[[nodiscard]] inline bool posterInexistente(int k) { return k % 29 == 4; }

// Facts that a listing and the details both give, so they agree.
[[nodiscard]] QString extensaoFilme(int k);
[[nodiscard]] double notaFilme(quint32 s);
// The "rating" of a film's or series' details (by index): modulo 10, 3 gives "8",
// 4 "7.25", 5 "0", 6 "8,5", 7 "abc"; the others the rating with one decimal.
[[nodiscard]] QString notaTexto(int k, double nota);
[[nodiscard]] double notaSerie(quint32 s);
[[nodiscard]] QString estreiaSerie(qint64 modificada, quint32 s);

}  // namespace velora::sim::geracao
