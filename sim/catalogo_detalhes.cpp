// Film and series details and the programme guides, made on request from the
// generated catalogue.

#include "catalogo.h"

#include "catalogo_nomes.h"
#include "guia.h"
#include "json_texto.h"

#include <QDateTime>

namespace velora::sim {

using namespace geracao;

namespace {

// The time zone of the machine applies here, so these texts shift with it while the
// "start_timestamp" and "stop_timestamp" numbers do not.
QString hora(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Base64 output is plain ASCII, so reading it back as Latin-1 loses nothing; the UTF-8 step before
// it is what keeps accents and other alphabets.
QString base64(const QString& s) { return QString::fromLatin1(s.toUtf8().toBase64()); }

// One guide entry as panels write it: texts in Base64, times in the local clock.
// The channel's guide kind may flag nothing as on air, or leave the times out.
void escreverPrograma(EscritorJson& w, const Programa& p, int canal, Guia guia, qint64 agora,
                      std::optional<bool> arquivo) {
    // With Guia::SemHoras, programmes whose ordem is 1, 4, 7 and so on lose their times. Both
    // pairs of time keys below test this one flag, so an entry has all four or none.
    const bool semHoras = guia == Guia::SemHoras && p.ordem % 3 == 1;
    // The id is the channel number followed by the start in minutes: channel 1001 and a start of
    // 1700000040 give "100128333334". It depends on nothing else, so the short and the day guide
    // give a programme the same id.
    w.objeto()
        .texto("id", QStringLiteral("%1%2").arg(canal).arg(p.inicio / 60))
        .texto("epg_id", QString::number(canal))
        .texto("title", base64(p.titulo))
        .texto("lang", QStringLiteral("pt"));
    if (!semHoras) w.texto("start", hora(p.inicio)).texto("end", hora(p.fim));
    w.texto("description", base64(p.descricao)).texto("channel_id", QStringLiteral("canal%1.pt").arg(canal));
    if (!semHoras)
        w.texto("start_timestamp", QString::number(p.inicio)).texto("stop_timestamp", QString::number(p.fim));
    // The start counts as on air and the end does not, so when one programme ends at the second
    // the next begins, only the next is flagged.
    w.inteiro("now_playing", guia != Guia::SemNoAr && p.inicio <= agora && agora < p.fim ? 1 : 0);
    // Without a value the key is left out altogether, as in the short guide. The day guide passes
    // the channel's own flag, and even then a programme gets 1 only once it has ended.
    if (arquivo) w.inteiro("has_archive", *arquivo && p.fim <= agora ? 1 : 0);
    w.fim();
}

}  // namespace

// The film's index k picks the odd variants through remainders, and its seed picks the ordinary
// values, so a given film keeps its oddities from one request to the next. The remainders are
// independent and can meet in one film.
QByteArray Catalogo::infoFilme(const QString& id) const {
    bool ok = false;
    // Ids are taken to run without gaps from kPrimeiroFilme, so "20005" is index 4. Text that is
    // no number fails through ok, and ids below or past the films fail the range check before
    // filmes_ is read.
    const qsizetype k = id.toInt(&ok) - kPrimeiroFilme;
    if (!ok || k < 0 || k >= filmes_.size()) return QByteArrayLiteral(R"({"info":[]})");  // as panels say "not found"
    const Filme& f = filmes_[k];
    // Different shifts of this one seed feed the helpers below, so that two places or a cast and a
    // director are not drawn from the same number.
    const quint32 s = f.semente;
    // Listing and details agree on name, category and container.
    const QString nome = nomeDoFilme(int(k));
    const QString extensao = extensaoFilme(int(k));
    const QString capa = base_ + QStringLiteral("/img/movie/%1.jpg").arg(f.id);
    // From 4800 to 8399 seconds, that is 1:20:00 to 2:19:59.
    const int segundos = 4800 + int(s % 3600);
    // The premiere lies 0 to 699 days before the film was added, never after it. A film without an
    // added date takes a fixed moment in July 2017 instead.
    const QString estreia = data(f.adicionado ? f.adicionado - qint64(s % 700) * kDia : 1500000000);
    // All four values go into a single arg call, which fills the markers in one pass, so a percent
    // sign inside a name is not taken for a marker.
    const QString sinopse = QStringLiteral("%1: uma história de %2 entre %3 e %4.")
                                .arg(nome, categoriasFilmes_[f.categoria].nome.toLower(), lugar(s), lugar(s >> 5));

    // Original titles: another one, or the same one in capitals (which the page hides).
    QString original = nome;
    // Remainder 1 gets a different title and 2 the capitals; 0 and 3 keep the original equal to
    // the name.
    if (k % 4 == 1) original = QStringLiteral("The Road to %1").arg(lugar(s >> 9));
    if (k % 4 == 2) original = nome.toUpper();
    QString dataEstreia = estreia;
    // Indexes 4, 13, 22 give month and day without leading zeros, and 7, 16, 25 a month 13, which
    // no calendar has; readers of the date must cope with both.
    if (k % 9 == 4) dataEstreia = QStringLiteral("2019-5-7");
    if (k % 9 == 7) dataEstreia = QStringLiteral("2019-13-01");
    QString trailer = k % 11 == 0 ? QString() : idTrailer(s);
    if (k % 11 == 5) trailer = QStringLiteral("abc def");  // a blank: outside the links' allow-list
    QString tmdb = QString::number(100000 + s % 800000);
    // Not a number, unlike the ids from 100000 to 899999 above: the slashes and dots would change
    // a path if the text were put into an address as it is.
    if (k % 17 == 6) tmdb = QStringLiteral("603/../../x");

    EscritorJson w;
    w.objeto().chave("info").objeto();
    // Only the "info" object varies between the three branches. "movie_data" is written after them
    // for every film, so even a film with empty details keeps its category and playable address.
    if (k % 13 == 8) {
        // Details that know nothing but the name, every other field empty.
        w.texto("name", nome).texto("o_name", QString()).texto("cover_big", QString()).texto("movie_image", QString());
        w.texto("tmdb_id", QString()).texto("youtube_trailer", QString()).texto("genre", QString());
        w.texto("plot", QString()).texto("cast", QString()).texto("director", QString());
        w.texto("releasedate", QString()).texto("country", QString()).texto("rating", QString());
        w.texto("duration", QString());
        w.chave("backdrop_path").lista().fim();
        w.chave("subtitles").lista().fim();
    } else if (k % 13 == 9) {
        // The first choices null, so the alternative keys give the values.
        w.texto("name", nome).chave("o_name").nulo().chave("cover_big").nulo().texto("movie_image", capa);
        w.texto("tmdb_id", tmdb).texto("youtube_trailer", trailer).texto("genre", categoriasFilmes_[f.categoria].nome);
        w.chave("plot").nulo().texto("description", sinopse);
        w.chave("cast").nulo().texto("actors", pessoas(s, 2)).chave("director").nulo();
        w.chave("releasedate").nulo().texto("release_date", dataEstreia).chave("country").nulo();
        w.texto("rating", notaTexto(int(k), notaFilme(s)));
        w.inteiro("duration_secs", segundos).texto("duration", duracaoTexto(segundos));
        // Text here, while the ordinary branch writes the bitrate as a number.
        w.texto("bitrate", QStringLiteral("4500"));
        // A single text in place of the usual list.
        w.texto("backdrop_path", base_ + QStringLiteral("/img/movie/%1-fundo-1.jpg").arg(f.id));
        w.chave("subtitles").texto(QStringLiteral("pt"));  // not a list: no languages
    } else {
        w.texto("name", nome).texto("o_name", original).texto("cover_big", capa).texto("movie_image", capa);
        w.texto("tmdb_id", tmdb);
        w.texto("youtube_trailer", trailer);
        w.texto("genre", categoriasFilmes_[f.categoria].nome);
        // Panels differ in these keys; the details vary the same way.
        w.texto(k % 7 == 0 ? "description" : "plot", sinopse);
        w.texto("cast", pessoas(s, 4)).texto("director", pessoas(s >> 7, 1));
        // Chosen apart from the plot's key, so the alternatives can coincide: film 42 has both
        // "description" and "release_date".
        w.texto(k % 6 == 0 ? "release_date" : "releasedate", dataEstreia);
        w.texto("country", pais(s));
        w.texto("rating", notaTexto(int(k), notaFilme(s)));
        w.inteiro("duration_secs", segundos).texto("duration", duracaoTexto(segundos));
        // Indexes 7, 15, 23 and so on have no "bitrate" key at all, rather than an empty one.
        if (k % 8 != 7) w.inteiro("bitrate", 1800 + s % 4000);
        if (k % 5 == 0) {
            w.texto("backdrop_path", capa);
        } else {
            w.chave("backdrop_path").lista();
            w.texto(base_ + QStringLiteral("/img/movie/%1-fundo-1.jpg").arg(f.id));
            w.texto(base_ + QStringLiteral("/img/movie/%1-fundo-2.jpg").arg(f.id));
            w.fim();
        }
        w.chave("subtitles").lista();
        if (k % 5 == 2) {
            // Codes in any case, a bare text, a blank, a repeat and a null.
            w.objeto().texto("language", QStringLiteral("POR")).fim();
            w.objeto().texto("language", QStringLiteral("en")).fim();
            w.texto(QStringLiteral("xyz"));
            w.objeto().texto("language", QStringLiteral(" ")).fim();
            w.objeto().texto("language", QStringLiteral("en")).fim();
            w.objeto().chave("language").nulo().fim();
        } else {
            w.objeto().texto("language", QStringLiteral("pt")).fim();
            if (s % 2) w.objeto().texto("language", QStringLiteral("en")).fim();
        }
        w.fim();
    }
    w.fim();  // info
    w.chave("movie_data").objeto();
    w.inteiro("stream_id", f.id)
        .texto("name", nome)
        .texto("added", f.adicionado ? QString::number(f.adicionado) : QString());
    w.texto("category_id", categoriasFilmes_[f.categoria].id).texto("container_extension", extensao);
    w.texto("custom_sid", QString()).texto("direct_source", QString()).texto("vl_url", urlFilme(id, extensao));
    w.fim().fim();
    return w.json();
}

QByteArray Catalogo::infoSerie(const QString& id) const {
    bool ok = false;
    // The same rule as for films, counted from kPrimeiraSerie: the id less that number is the
    // index into series_.
    const qsizetype k = id.toInt(&ok) - kPrimeiraSerie;
    if (!ok || k < 0 || k >= series_.size())
        return QByteArrayLiteral(R"({"seasons":[],"info":{"name":null,"cover":null,"plot":null,"cast":null,)"
                                 R"("director":null,"genre":null,"releaseDate":null,"rating":"0","category_id":""}})");
    const Serie& serie = series_[k];
    const quint32 s = serie.semente;
    const QString nome = nomeDaSerie(int(k));
    const QString capa = base_ + QStringLiteral("/img/series/%1.jpg").arg(serie.id);

    // Seasons 1..n, and the specials season 0 for some (listed first, as some panels do).
    // Some series have only specials, none at all, or keys that are not plain numbers.
    QList<int> temporadas;
    if (serie.especiais) temporadas.append(0);
    for (int t = 1; t <= serie.temporadas; ++t) temporadas.append(t);
    // These two replace the list built above, so they must come after it. Series 9 is left with
    // the specials alone; series 15 has no seasons, and its "episodes" is written as an empty list
    // further down.
    if (k % 10 == 9) temporadas = {0};
    if (k % 20 == 15) temporadas.clear();
    // Two specials, or 6 to 12 episodes: seed 100 and season 1 give 50 % 7 = 1, so 7. Both the
    // "seasons" list and the episodes call this, which keeps "episode_count" equal to what is
    // written.
    const auto episodiosDe = [&](int t) { return t == 0 ? 2 : 6 + int((s >> t) % 7); };
    const bool vazia = k % 13 == 8;  // details that know nothing but the name

    EscritorJson w;
    w.objeto().chave("seasons").lista();
    for (int t : temporadas)
        w.objeto()
            .inteiro("season_number", t)
            .texto("name", t == 0 ? QStringLiteral("Especiais") : QStringLiteral("Temporada %1").arg(t))
            .inteiro("episode_count", episodiosDe(t))
            .texto("cover", capa)
            .fim();
    w.fim();
    w.chave("info").objeto();
    w.texto("name", nome).texto("cover", vazia ? QString() : capa);
    w.texto("plot", vazia ? QString() : QStringLiteral("Em %1, nada é o que parece.").arg(lugarSerie(int(k))));
    w.texto("cast", vazia ? QString() : pessoas(s, 3)).texto("director", vazia ? QString() : pessoas(s >> 3, 1));
    w.texto("genre", vazia ? QString() : categoriasSeries_[serie.categoria].nome);
    w.texto("releaseDate", vazia ? QString() : estreiaSerie(serie.modificado, serie.semente));
    w.texto("last_modified", QString::number(serie.modificado));
    w.texto("rating", vazia ? QString() : notaTexto(int(k), notaSerie(s)));
    w.chave("backdrop_path").lista().texto(base_ + QStringLiteral("/img/series/%1-fundo.jpg").arg(serie.id)).fim();
    w.texto("youtube_trailer", idTrailer(s)).texto("episode_run_time", QString::number(25 + s % 35));
    w.texto("category_id", categoriasSeries_[serie.categoria].id);
    w.fim();

    const auto escreverEpisodio = [&](int t, int e, int n) {
        // Seasons lie 100 apart and have at most 12 episodes, so no two episodes of a series start
        // from the same number.
        const quint32 se = semente(s + quint32(t * 100 + e));
        // Series 30001, season 2, episode 3 gives 30001103. Ids stay distinct while a season has
        // fewer than 50 episodes and season times 50 plus episode stays below 1000. The product is
        // made in 64 bits so large series ids do not overflow.
        const QString idEp = QString::number(qint64(serie.id) * 1000 + t * 50 + e);
        const int segundos = 1200 + int(se % 2400);
        const QString base = tituloEpisodio(se);
        QString titulo;
        // The order matters for episode 10, which matches both tests and becomes "Episode 10".
        // Episode 3 has its bare title, and episode 1 the long form with "S01E01".
        if (e % 5 == 0) titulo = QStringLiteral("Episode %1").arg(e);
        else if (e % 7 == 3) titulo = base;
        else
            titulo = QStringLiteral("%1 S%2E%3 - %4")
                         .arg(nome)
                         .arg(t, 2, 10, QLatin1Char('0'))
                         .arg(e, 2, 10, QLatin1Char('0'))
                         .arg(base);
        w.objeto().texto("id", idEp);
        // Episodes 1, 5 and 9 give their number as text, the others as a number.
        if (e % 4 == 1) w.texto("episode_num", QString::number(e));
        else w.inteiro("episode_num", e);
        w.texto("title", titulo).texto("container_extension", QStringLiteral("mkv"));
        w.chave("info").objeto();
        if (e % 3 != 0) w.inteiro("duration_secs", segundos);  // the others give only "duration"
        w.texto("duration", duracaoTexto(segundos));
        w.texto("plot", QStringLiteral("%1, episódio %2.").arg(base).arg(e));
        w.texto("movie_image", base_ + QStringLiteral("/img/episode/") + idEp + QStringLiteral(".jpg"));
        w.fim();
        // Episodes are a week apart and the last one falls on the series' own modified date:
        // episode 6 of 8 is dated 14 days earlier.
        w.inteiro("season", t)
            .texto("added", QString::number(serie.modificado - qint64(n - e) * 7 * kDia))
            .texto("vl_url", urlEpisodio(idEp))
            .fim();
    };
    // Episodes numbered a to b of season t under the key, in the series' order.
    const auto escreverTemporada = [&](const QString& chave, int t, int a, int b, int n) {
        w.chave(chave).lista();
        // Series with an odd index run from b down to a: for 4 to 6, i = 4 writes episode 6. Only
        // the order changes; numbers, ids and dates follow the episode.
        for (int i = a; i <= b; ++i) escreverEpisodio(t, k % 2 ? b + a - i : i, n);  // every other one backwards
        w.fim();
    };

    if (k % 20 == 15) {
        w.chave("episodes").lista().fim();  // not an object: no seasons at all
        return w.fim().json();
    }
    w.chave("episodes").objeto();
    for (int t : temporadas) {
        const int n = episodiosDe(t);
        // With 9 episodes, "1" holds 1 to 4 and "01" holds 5 to 9. A season has at least 6, so
        // neither half is empty. Both calls pass the full n, which keeps the weekly dates running
        // across the split.
        if (t == 1 && k % 10 == 7) {
            // The first season split over the keys "1" and "01"; both are season 1.
            escreverTemporada(QStringLiteral("1"), 1, 1, n / 2, n);
            escreverTemporada(QStringLiteral("01"), 1, n / 2 + 1, n, n);
        } else {
            escreverTemporada(QString::number(t), t, 1, n, n);
        }
    }
    // A key that is not a number: its episodes belong to the specials season.
    if (k % 10 == 3) escreverTemporada(QStringLiteral("extras"), 0, 1, 2, 2);
    w.fim().fim();
    return w.json();
}

// An unknown id, a radio station and a channel with an empty guide all answer alike, with an empty
// "epg_listings" and no error.
QByteArray Catalogo::guiaCurto(const QString& id, int limite, qint64 agora) const {
    const Canal* c = canal(id);
    EscritorJson w;
    w.objeto().chave("epg_listings").lista();
    if (c && !c->radio && c->guia != Guia::Vazio)
        for (const Programa& p : programasDesde(c->id, agora, limite))
            escreverPrograma(w, p, c->id, c->guia, agora, std::nullopt);
    return w.fim().fim().json();
}

// Covers the local calendar day that holds agora, not the 24 hours after it, so programmes already
// over are included and can be marked as archived.
QByteArray Catalogo::guiaDoDia(const QString& id, qint64 agora) const {
    const Canal* c = canal(id);
    EscritorJson w;
    w.objeto().chave("epg_listings").lista();
    if (c && !c->radio && c->guia != Guia::Vazio)
        for (const Programa& p : programasDoGuia(c->id, QDateTime::fromSecsSinceEpoch(agora).date()))
            escreverPrograma(w, p, c->id, c->guia, agora, c->arquivo);
    return w.fim().fim().json();
}

}  // namespace velora::sim
