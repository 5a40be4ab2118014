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

QString hora(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString base64(const QString& s) { return QString::fromLatin1(s.toUtf8().toBase64()); }

// One guide entry as panels write it: texts in Base64, times in the local clock.
// The channel's guide kind may flag nothing as on air, or leave the times out.
void escreverPrograma(EscritorJson& w, const Programa& p, int canal, Guia guia, qint64 agora,
                      std::optional<bool> arquivo) {
    const bool semHoras = guia == Guia::SemHoras && p.ordem % 3 == 1;
    w.objeto()
        .texto("id", QStringLiteral("%1%2").arg(canal).arg(p.inicio / 60))
        .texto("epg_id", QString::number(canal))
        .texto("title", base64(p.titulo))
        .texto("lang", QStringLiteral("pt"));
    if (!semHoras) w.texto("start", hora(p.inicio)).texto("end", hora(p.fim));
    w.texto("description", base64(p.descricao)).texto("channel_id", QStringLiteral("canal%1.pt").arg(canal));
    if (!semHoras)
        w.texto("start_timestamp", QString::number(p.inicio)).texto("stop_timestamp", QString::number(p.fim));
    w.inteiro("now_playing", guia != Guia::SemNoAr && p.inicio <= agora && agora < p.fim ? 1 : 0);
    if (arquivo) w.inteiro("has_archive", *arquivo && p.fim <= agora ? 1 : 0);
    w.fim();
}

} // namespace

QByteArray Catalogo::infoFilme(const QString& id) const {
    bool ok = false;
    const qsizetype k = id.toInt(&ok) - kPrimeiroFilme;
    if (!ok || k < 0 || k >= filmes_.size()) return QByteArrayLiteral(R"({"info":[]})");  // as panels say "not found"
    const Filme& f = filmes_[k];
    const quint32 s = f.semente;
    // Listing and details agree on name, category and container.
    const QString nome = nomeFilme(int(k));
    const QString extensao = extensaoFilme(int(k));
    const QString capa = base_ + QStringLiteral("/img/movie/%1.jpg").arg(f.id);
    const int segundos = 4800 + int(s % 3600);
    const QString estreia = data(f.adicionado ? f.adicionado - qint64(s % 700) * kDia : 1500000000);
    const QString sinopse = QStringLiteral("%1: uma história de %2 entre %3 e %4.")
                                .arg(nome, categoriasFilmes_[f.categoria].nome.toLower(), lugar(s), lugar(s >> 5));

    EscritorJson w;
    w.objeto().chave("info").objeto();
    w.texto("name", nome).texto("o_name", nome).texto("cover_big", capa).texto("movie_image", capa);
    w.texto("tmdb_id", QString::number(100000 + s % 800000));
    w.texto("youtube_trailer", k % 11 == 0 ? QString() : idTrailer(s));
    w.texto("genre", categoriasFilmes_[f.categoria].nome);
    // Panels differ in these keys; the details vary the same way.
    w.texto(k % 7 == 0 ? "description" : "plot", sinopse);
    w.texto("cast", pessoas(s, 4)).texto("director", pessoas(s >> 7, 1));
    w.texto(k % 6 == 0 ? "release_date" : "releasedate", estreia);
    w.texto("country", pais(s));
    w.texto("rating", QString::number(notaFilme(s), 'f', 1));
    w.inteiro("duration_secs", segundos).texto("duration", duracaoTexto(segundos));
    w.inteiro("bitrate", 1800 + s % 4000);
    if (k % 5 == 0) {
        w.texto("backdrop_path", capa);
    } else {
        w.chave("backdrop_path").lista();
        w.texto(base_ + QStringLiteral("/img/movie/%1-fundo-1.jpg").arg(f.id));
        w.texto(base_ + QStringLiteral("/img/movie/%1-fundo-2.jpg").arg(f.id));
        w.fim();
    }
    w.chave("subtitles").lista();
    w.objeto().texto("language", QStringLiteral("pt")).fim();
    if (s % 2) w.objeto().texto("language", QStringLiteral("en")).fim();
    w.fim();
    w.fim();  // info
    w.chave("movie_data").objeto();
    w.inteiro("stream_id", f.id).texto("name", nome).texto("added", f.adicionado ? QString::number(f.adicionado) : QString());
    w.texto("category_id", categoriasFilmes_[f.categoria].id).texto("container_extension", extensao);
    w.texto("custom_sid", QString()).texto("direct_source", QString()).texto("vl_url", urlFilme(id, extensao));
    w.fim().fim();
    return w.json();
}

QByteArray Catalogo::infoSerie(const QString& id) const {
    bool ok = false;
    const qsizetype k = id.toInt(&ok) - kPrimeiraSerie;
    if (!ok || k < 0 || k >= series_.size())
        return QByteArrayLiteral(R"({"seasons":[],"info":{"name":null,"cover":null,"plot":null,"cast":null,)"
                                 R"("director":null,"genre":null,"releaseDate":null,"rating":"0","category_id":""}})");
    const Serie& serie = series_[k];
    const quint32 s = serie.semente;
    const QString nome = nomeSerie(int(k));
    const QString capa = base_ + QStringLiteral("/img/series/%1.jpg").arg(serie.id);

    // Seasons 1..n, and the specials season 0 for some (listed first, as some panels do).
    QList<int> temporadas;
    if (serie.especiais) temporadas.append(0);
    for (int t = 1; t <= serie.temporadas; ++t) temporadas.append(t);
    const auto episodiosDe = [&](int t) { return t == 0 ? 2 : 6 + int((s >> t) % 7); };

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
    w.texto("name", nome).texto("cover", capa);
    w.texto("plot", QStringLiteral("Em %1, nada é o que parece.").arg(lugarSerie(int(k))));
    w.texto("cast", pessoas(s, 3)).texto("director", pessoas(s >> 3, 1));
    w.texto("genre", categoriasSeries_[serie.categoria].nome);
    w.texto("releaseDate", estreiaSerie(serie.modificado, serie.semente));
    w.texto("last_modified", QString::number(serie.modificado));
    w.texto("rating", QString::number(notaSerie(s), 'f', 1));
    w.chave("backdrop_path").lista().texto(base_ + QStringLiteral("/img/series/%1-fundo.jpg").arg(serie.id)).fim();
    w.texto("youtube_trailer", idTrailer(s)).texto("episode_run_time", QString::number(25 + s % 35));
    w.texto("category_id", categoriasSeries_[serie.categoria].id);
    w.fim();
    w.chave("episodes").objeto();
    for (int t : temporadas) {
        const int n = episodiosDe(t);
        w.chave(QString::number(t)).lista();
        for (int i = 1; i <= n; ++i) {
            // Every other series lists its episodes backwards; the app sorts them.
            const int e = k % 2 ? n + 1 - i : i;
            const quint32 se = semente(s + quint32(t * 100 + e));
            const QString idEp = QString::number(qint64(serie.id) * 1000 + t * 50 + e);
            const int segundos = 1200 + int(se % 2400);
            const QString base = tituloEpisodio(se);
            QString titulo;
            if (e % 5 == 0)
                titulo = QStringLiteral("Episode %1").arg(e);
            else if (e % 7 == 3)
                titulo = base;
            else
                titulo = QStringLiteral("%1 S%2E%3 - %4")
                             .arg(nome)
                             .arg(t, 2, 10, QLatin1Char('0'))
                             .arg(e, 2, 10, QLatin1Char('0'))
                             .arg(base);
            w.objeto().texto("id", idEp);
            if (e % 4 == 1)
                w.texto("episode_num", QString::number(e));
            else
                w.inteiro("episode_num", e);
            w.texto("title", titulo).texto("container_extension", QStringLiteral("mkv"));
            w.chave("info").objeto();
            if (e % 3 != 0) w.inteiro("duration_secs", segundos);  // the others give only "duration"
            w.texto("duration", duracaoTexto(segundos));
            w.texto("plot", QStringLiteral("%1, episódio %2.").arg(base).arg(e));
            w.texto("movie_image", base_ + QStringLiteral("/img/episode/") + idEp + QStringLiteral(".jpg"));
            w.fim();
            w.inteiro("season", t)
                .texto("added", QString::number(serie.modificado - qint64(n - e) * 7 * kDia))
                .texto("vl_url", urlEpisodio(idEp))
                .fim();
        }
        w.fim();
    }
    w.fim().fim();
    return w.json();
}

QByteArray Catalogo::guiaCurto(const QString& id, int limite, qint64 agora) const {
    const Canal* c = canal(id);
    EscritorJson w;
    w.objeto().chave("epg_listings").lista();
    if (c && !c->radio && c->guia != Guia::Vazio)
        for (const Programa& p : programasDesde(c->id, agora, limite))
            escreverPrograma(w, p, c->id, c->guia, agora, std::nullopt);
    return w.fim().fim().json();
}

QByteArray Catalogo::guiaDoDia(const QString& id, qint64 agora) const {
    const Canal* c = canal(id);
    EscritorJson w;
    w.objeto().chave("epg_listings").lista();
    if (c && !c->radio && c->guia != Guia::Vazio)
        for (const Programa& p : programasDoDia(c->id, QDateTime::fromSecsSinceEpoch(agora).date()))
            escreverPrograma(w, p, c->id, c->guia, agora, c->arquivo);
    return w.fim().fim().json();
}

} // namespace velora::sim
