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
[[nodiscard]] QStringList categoriasFilmes();
[[nodiscard]] QStringList categoriasSeries();

// A well-mixed 32-bit number for an index.
[[nodiscard]] quint32 semente(quint32 x);

[[nodiscard]] QString nomeRadio(int categoriaRadio, int n);
[[nodiscard]] QString nomeFilme(int k);
[[nodiscard]] QString nomeSerie(int k);
[[nodiscard]] QString lugarSerie(int k);  // the place in the series' name
[[nodiscard]] QString lugar(quint32 s);
[[nodiscard]] QString tituloEpisodio(quint32 s);
[[nodiscard]] QString pessoas(quint32 s, int n);  // "A, B, C"
[[nodiscard]] QString pais(quint32 s);
[[nodiscard]] QString idTrailer(quint32 s);       // 11 characters, like a video site's ids
[[nodiscard]] QString duracaoTexto(int segundos); // "HH:MM:SS"
[[nodiscard]] QString data(qint64 segundos);      // local "yyyy-MM-dd"

// How a generated live channel (by its index) is served: interlaced pictures,
// and HLS rather than TS as the listing's address.
[[nodiscard]] inline bool canalEntrelacado(int indice) { return indice % 3 == 2; }
[[nodiscard]] inline bool canalHls(int indice) { return indice % 4 == 1; }

// Films (by index) whose listed poster answers 404 on the image host.
[[nodiscard]] inline bool posterInexistente(int k) { return k % 29 == 4; }

// Facts that a listing and the details both give, so they agree.
[[nodiscard]] QString extensaoFilme(int k);
[[nodiscard]] double notaFilme(quint32 s);
[[nodiscard]] double notaSerie(quint32 s);
[[nodiscard]] QString estreiaSerie(qint64 modificada, quint32 s);

} // namespace velora::sim::geracao
