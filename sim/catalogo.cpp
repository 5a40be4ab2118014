/*
 * Builds a made-up catalogue of channels, radio stations, films and series and answers queries on
 * it. gerar fills the lists and renders the listings to JSON under the mutex, so a listing request
 * is a mere lookup by action and category. xt tries a canned answer first, then a prepared
 * listing, and composes film, series and guide details on request. canal, listagem and the URL
 * builders take no lock and rely on a caller that holds it. Until gerar has run, the lists are
 * empty and only canned answers give content.
 */
#include "catalogo.h"

#include "catalogo_nomes.h"
#include "json_texto.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace velora::sim {

using namespace geracao;

namespace {

// A JSON value's text form: texts as they are, whole numbers without exponent.
QString textoDe(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // QString::number on a double keeps six significant digits, so 1234567 would become
        // "1.23457e+06"; going through qint64 gives "1234567". The comparison fails for a
        // fraction, which keeps the double form.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

}  // namespace

// Holds the lock for the whole build, so readers see the old catalogue or the new one but no
// mixture. A second call replaces everything generated before; canned answers are kept.
void Catalogo::gerar(const Escala& escala, qint64 agora, const QString& baseMedia, const QString& baseNaoConfiavel) {
    std::lock_guard l(m_);
    base_ = baseMedia;
    nomesDificeis_ = escala.nomesDificeis;
    // The bases and the name setting must be in place before the three generators run, since these
    // write them into names and addresses. Without a separate untrusted base, the ordinary one
    // serves for both.
    baseNaoConfiavel_ = baseNaoConfiavel.isEmpty() ? baseMedia : baseNaoConfiavel;
    categoriasCanais_.clear();
    categoriasFilmes_.clear();
    categoriasSeries_.clear();
    canais_.clear();
    indiceCanal_.clear();
    filmes_.clear();
    series_.clear();
    listagens_.clear();
    gerarCanais(escala, agora);
    gerarFilmes(escala, agora);
    gerarSeries(escala, agora);

    // Runs after the generators because they fill the category lists it renders.
    const auto categorias = [](const QList<Categoria>& lista) {
        EscritorJson w;
        w.lista();
        for (const Categoria& c : lista)
            w.objeto().texto("category_id", c.id).texto("category_name", c.nome).inteiro("parent_id", 0).fim();
        return w.fim().json();
    };
    // The outer key is the action and the inner one the category; the empty inner key holds the
    // unfiltered listing.
    listagens_[QStringLiteral("get_live_categories")][QString()] = categorias(categoriasCanais_);
    listagens_[QStringLiteral("get_vod_categories")][QString()] = categorias(categoriasFilmes_);
    listagens_[QStringLiteral("get_series_categories")][QString()] = categorias(categoriasSeries_);
    gerado_ = true;
}

bool Catalogo::gerado() const {
    std::lock_guard l(m_);
    return gerado_;
}

QString Catalogo::baseMedia() const {
    std::lock_guard l(m_);
    return base_;
}

// Spreads faulty logos by position, sparing the first six channels. Index 7 and index 24 (24 % 17
// = 7) get a missing logo; index 14 matches no fault and, as 14 % 5 = 4, gets a transparent one.
Logotipo Catalogo::logotipoDoCanal(int indice) {
    if (indice >= 6) {
        switch (indice % 17) {
        case 7: return Logotipo::Inexistente;
        case 9: return Logotipo::NaoImagem;
        case 11: return Logotipo::NaoConfiavel;
        default: break;
        }
    }
    return indice % 5 == 4 ? Logotipo::Transparente : Logotipo::Normal;
}

// The cycle is 16 here against 17 for the logos, so the faults drift apart: index 7 has both a
// faulty logo and a faulty guide, while index 23 has only the guide fault and index 24 only the
// logo fault.
Guia Catalogo::guiaDoCanal(int indice) {
    if (indice < 6) return Guia::Normal;
    switch (indice % 16) {
    case 7: return Guia::SemNoAr;
    case 9: return Guia::Vazio;
    case 11: return Guia::SemHoras;
    default: return Guia::Normal;
    }
}

void Catalogo::gerarCanais(const Escala& e, qint64 agora) {
    const QStringList tv = categoriasCanais(e.canais), radio = categoriasRadio();
    const int nTv = int(tv.size()), nRadio = int(radio.size());
    // Category ids run on from television to radio: with 10 television categories these get 1 to
    // 10 and the first radio category gets 11. The category numbers computed below depend on this
    // order.
    for (int i = 0; i < nTv; ++i) categoriasCanais_.append({QString::number(i + 1), nomeVisivel(tv[i], i)});
    for (int i = 0; i < nRadio; ++i)
        categoriasCanais_.append({QString::number(nTv + i + 1), nomeVisivel(radio[i], nTv + i)});

    for (int i = 0; i < e.canais; ++i) {
        // Channels are dealt round the categories in turn. With 10 categories, i = 12 gives cat 2,
        // so category id "3", and the number 12 / 10 + 1 = 2 in the name.
        const int cat = i % nTv;
        Canal c;
        c.id = kPrimeiroCanal + i;
        c.nome = nomeVisivel(QStringLiteral("%1 %2").arg(tv[cat]).arg(i / nTv + 1), i);
        c.categoria = QString::number(cat + 1);
        c.arquivo = i % 3 == 0;
        c.logotipo = logotipoDoCanal(i);
        c.guia = guiaDoCanal(i);
        c.icone = (c.logotipo == Logotipo::NaoConfiavel ? baseNaoConfiavel_ : base_) +
                  QStringLiteral("/img/live/%1.png").arg(c.id);
        canais_.append(c);
    }
    for (int i = 0; i < e.radios; ++i) {
        const int cat = i % nRadio;
        Canal c;
        c.id = kPrimeiraRadio + i;
        c.nome = nomeVisivel(nomeRadio(cat, i / nRadio + 1), i);
        c.categoria = QString::number(nTv + cat + 1);
        c.radio = true;
        // Stations get no faulty logos, only the normal and the transparent kind.
        c.logotipo = i % 5 == 4 ? Logotipo::Transparente : Logotipo::Normal;
        c.icone = base_ + QStringLiteral("/img/live/%1.png").arg(c.id);
        canais_.append(c);
    }
    // Stores positions in canais_, so it is built once channels and stations are both in, and the
    // list must not be reordered afterwards.
    for (qsizetype i = 0; i < canais_.size(); ++i) indiceCanal_.insert(canais_[i].id, i);

    QHash<QString, EscritorJson> porCategoria;
    EscritorJson todos;
    todos.reservar(qsizetype(canais_.size()) * 420);
    todos.lista();
    // Number and category are parameters, not read from the channel, so that one station can be
    // written again under a second category.
    const auto entrada = [&](EscritorJson& w, const Canal& c, int num, const QString& categoria) {
        const QString id = QString::number(c.id);
        w.objeto()
            .inteiro("num", num)
            .texto("name", c.nome)
            .texto("stream_type", c.radio ? QStringLiteral("radio_streams") : QStringLiteral("live"))
            .inteiro("stream_id", c.id)
            .texto("stream_icon", c.icone)
            .chave("epg_channel_id");
        // Stations carry a null guide id; television channels get one made from their stream id.
        if (c.radio) w.nulo();
        else w.texto(QStringLiteral("canal%1.pt").arg(c.id));
        // The age comes from the id and lies between 30 and 929 days: an id ending in a remainder
        // of 100 after division by 900 was added 130 days ago.
        w.texto("added", QString::number(agora - (c.id % 900 + 30) * kDia))
            .texto("category_id", categoria)
            .texto("custom_sid", QString())
            .inteiro("tv_archive", c.arquivo ? 1 : 0)
            .texto("direct_source", QString());
        // Panels give 0 without archive and the days as text with one.
        if (c.arquivo) w.texto("tv_archive_duration", QStringLiteral("7"));
        else w.inteiro("tv_archive_duration", 0);
        // Panels serve every channel both ways; the listing names one.
        const int indice = c.id - kPrimeiroCanal;
        // The index counts from the first television id and has no meaning for a station, so the
        // radio test comes before canalHls.
        w.texto("vl_url", !c.radio && canalHls(indice)
                              ? base_ + QStringLiteral("/live/demo/velora/") + id + QStringLiteral(".m3u8")
                              : urlCanal(id))
            .fim();
    };
    int num = 1;
    for (const Canal& c : std::as_const(canais_)) {
        entrada(todos, c, num, c.categoria);
        EscritorJson& w = porCategoria[c.categoria];
        // The hash creates a blank writer on first use; an empty text shows that its array has not
        // been opened yet, and it must be opened just once.
        if (w.json().isEmpty()) w.lista();
        entrada(w, c, num, c.categoria);
        ++num;
    }
    // The first station is also listed under the second radio category, as panels do
    // with a station that belongs to two; the full listing has it once.
    const QString segundaRadio = QString::number(nTv + 2);
    for (const Canal& c : std::as_const(canais_)) {
        // Looks for the first station that is not in the second category already, so the copy
        // cannot repeat an entry there.
        if (!c.radio || c.categoria == segundaRadio) continue;
        EscritorJson& w = porCategoria[segundaRadio];
        if (w.json().isEmpty()) w.lista();
        // The copy carries number 0 and the second category's id in place of the station's own.
        entrada(w, c, 0, segundaRadio);
        break;
    }
    auto& listagens = listagens_[QStringLiteral("get_live_streams")];
    listagens.insert(QString(), todos.fim().json());
    // A category without channels gets no listing here; listagem answers such a lookup with an
    // empty array.
    for (auto it = porCategoria.begin(); it != porCategoria.end(); ++it) listagens.insert(it.key(), it->fim().json());
}

namespace {
// The added date of the i-th title past the base catalogue: its batch's
// moment, a minute earlier for each title before it in the batch.
qint64 dataEstreia(const Escala& e, int i) { return e.estreias[i / e.porEstreia] - 60 * qint64(i % e.porEstreia); }
}  // namespace

void Catalogo::gerarFilmes(const Escala& e, qint64 agora) {
    const QStringList nomes = categoriasFilmes();
    for (int i = 0; i < nomes.size(); ++i)
        categoriasFilmes_.append({QString::number(101 + i), nomeVisivel(nomes[i], i)});
    // One writer per category, in the same order as categoriasFilmes_, opened beforehand so that a
    // category without films still yields a valid empty array.
    QList<EscritorJson> porCategoria(categoriasFilmes_.size());
    for (EscritorJson& w : porCategoria) w.lista();
    EscritorJson todos;
    // The release batches follow the base catalogue: 1000 films and 3 batches of 10 make 1030,
    // with k from 1000 on belonging to the batches.
    const int total = e.filmes + e.porEstreia * int(e.estreias.size());
    todos.reservar(qsizetype(total) * 400);
    todos.lista();
    for (int k = 0; k < total; ++k) {
        const quint32 s = semente(quint32(k) + 1);
        // A few were added in the last days (new to the viewer), a few have no date.
        qint64 adicionado = agora - (30 + qint64(s % 1500)) * kDia - qint64(s % kDia);
        // Later rules override earlier ones, so the order matters. k = 150 gives 150 / 50 % 6 + 1
        // = 4 days ago, less up to an hour; k = 5 and k = 102 lose their date; a batch title takes
        // its batch's date whatever the rules before said.
        if (k % 50 == 0) adicionado = agora - (k / 50 % 6 + 1) * kDia + qint64(s % 3600);
        if (k % 97 == 5) adicionado = 0;
        if (k >= e.filmes) adicionado = dataEstreia(e, k - e.filmes);
        const Filme f{kPrimeiroFilme + k, k % kCategoriasFilmesComItens, adicionado, s};
        filmes_.append(f);
        const QString nome = nomeDoFilme(k);
        const QString id = QString::number(f.id);
        const QString extensao = extensaoFilme(k);
        const double nota = notaFilme(s);
        // Used for both the full and the category listing, so the two entries are identical. A
        // film without date gets an empty text instead of "0", one in 23 has no poster, and the
        // five-point rating is half the other: 7.4 becomes 3.7.
        const auto escrever = [&](EscritorJson& w) {
            w.objeto()
                .inteiro("num", k + 1)
                .texto("name", nome)
                .texto("stream_type", QStringLiteral("movie"))
                .inteiro("stream_id", f.id)
                .texto("stream_icon",
                       k % 23 == 0 ? QString() : base_ + QStringLiteral("/img/movie/") + id + QStringLiteral(".jpg"))
                .texto("rating", QString::number(nota, 'f', 1))
                .chave("rating_5based")
                .real(nota / 2)
                .texto("added", adicionado ? QString::number(adicionado) : QString())
                .texto("category_id", categoriasFilmes_[f.categoria].id)
                .texto("container_extension", extensao)
                .texto("custom_sid", QString())
                .texto("direct_source", QString())
                .texto("vl_url", urlFilme(id, extensao))
                .fim();
        };
        escrever(todos);
        escrever(porCategoria[f.categoria]);
    }
    auto& listagens = listagens_[QStringLiteral("get_vod_streams")];
    listagens.insert(QString(), todos.fim().json());
    // Writer i belongs to category i, which is why the two lists must keep the same order.
    for (qsizetype i = 0; i < porCategoria.size(); ++i)
        listagens.insert(categoriasFilmes_[i].id, porCategoria[i].fim().json());
}

void Catalogo::gerarSeries(const Escala& e, qint64 agora) {
    const QStringList nomes = categoriasSeries();
    for (int i = 0; i < nomes.size(); ++i)
        categoriasSeries_.append({QString::number(201 + i), nomeVisivel(nomes[i], i)});
    QList<EscritorJson> porCategoria(categoriasSeries_.size());
    for (EscritorJson& w : porCategoria) w.lista();
    EscritorJson todos;
    const int total = e.series + e.porEstreia * int(e.estreias.size());
    todos.reservar(qsizetype(total) * 900);
    todos.lista();
    for (int k = 0; k < total; ++k) {
        // The offset keeps series k from being given the same seed input as film k, which uses k +
        // 1.
        const quint32 s = semente(quint32(k) + 7777);
        qint64 modificado = agora - (20 + qint64(s % 1200)) * kDia - qint64(s % kDia);
        // Each 25th series looks freshly changed: k = 75 gives 75 / 25 % 5 + 1 = 4 days ago. The
        // batch date on the next line wins over it.
        if (k % 25 == 0) modificado = agora - (k / 25 % 5 + 1) * kDia;
        if (k >= e.series) modificado = dataEstreia(e, k - e.series);
        // The remainder plus one gives between 1 and 4 seasons, so no series is without any.
        const Serie serie{kPrimeiraSerie + k, k % int(categoriasSeries_.size()), modificado, s, int(1 + s % 4),
                          k % 4 == 0};
        series_.append(serie);
        const QString nome = nomeDaSerie(k);
        const double nota = notaSerie(s);
        // Written once and used for both listings, as with the films. Some fields are left out on
        // purpose in a pattern by k: series 0, 3 and 6 have an empty director.
        const auto escrever = [&](EscritorJson& w) {
            w.objeto()
                .inteiro("num", k + 1)
                .texto("name", nome)
                .chave("stream_type")
                .nulo()
                .inteiro("series_id", serie.id)
                .texto("cover", base_ + QStringLiteral("/img/series/%1.jpg").arg(serie.id))
                .texto("plot", QStringLiteral("%1 temporadas de histórias passadas em %2.")
                                   .arg(serie.temporadas)
                                   .arg(lugarSerie(k)))
                .texto("cast", pessoas(s, 3))
                .texto("director", k % 3 == 0 ? QString() : pessoas(s >> 3, 1))
                .texto("genre", categoriasSeries_[serie.categoria].nome)
                .texto("releaseDate", estreiaSerie(serie.modificado, serie.semente))
                .texto("last_modified", QString::number(modificado))
                .texto("rating", QString::number(nota, 'f', 1))
                .chave("rating_5based")
                .real(nota / 2);
            // The backdrop comes in two shapes, null for k = 1, 4, 7 and otherwise an array with
            // one address, so that clients meet both.
            if (k % 3 == 1) w.chave("backdrop_path").nulo();
            else
                w.chave("backdrop_path")
                    .lista()
                    .texto(base_ + QStringLiteral("/img/series/%1-fundo.jpg").arg(serie.id))
                    .fim();
            w.texto("youtube_trailer", idTrailer(s))
                .texto("episode_run_time", QString::number(25 + s % 35))
                .texto("category_id", categoriasSeries_[serie.categoria].id)
                .texto("vl_url", urlSerie(QString::number(serie.id)))
                .fim();
        };
        escrever(todos);
        escrever(porCategoria[serie.categoria]);
    }
    auto& listagens = listagens_[QStringLiteral("get_series")];
    listagens.insert(QString(), todos.fim().json());
    for (qsizetype i = 0; i < porCategoria.size(); ++i)
        listagens.insert(categoriasSeries_[i].id, porCategoria[i].fim().json());
}

// Reads base_ without locking, like the three builders below; gerar and respostaDefinida call them
// with the mutex held, and locking again here would be a second lock in the same thread.
QString Catalogo::urlCanal(const QString& id) const {
    return base_ + QStringLiteral("/live/demo/velora/") + id + QStringLiteral(".ts");
}
QString Catalogo::urlFilme(const QString& id, const QString& extensao) const {
    return base_ + QStringLiteral("/movie/demo/velora/") + id + u'.' + extensao;
}
QString Catalogo::urlEpisodio(const QString& id, const QString& extensao) const {
    return base_ + QStringLiteral("/series/demo/velora/") + id + u'.' + extensao;
}
QString Catalogo::urlSerie(const QString& id) const {
    return base_ + QStringLiteral("/series/demo/velora/") + id + QStringLiteral(".m3u8");
}

// Any type other than "live" and "movie" gets the series categories.
QList<Catalogo::Categoria> Catalogo::categorias(const QString& tipo) const {
    std::lock_guard l(m_);
    if (tipo == QLatin1String("live")) return categoriasCanais_;
    if (tipo == QLatin1String("movie")) return categoriasFilmes_;
    return categoriasSeries_;
}

// Returns the list by value, so a later gerar does not change what the caller holds.
QList<Catalogo::Canal> Catalogo::canais() const {
    std::lock_guard l(m_);
    return canais_;
}

// Hands out a copy, not a pointer, because the lock ends with this call and gerar may then clear
// the list.
std::optional<Catalogo::Canal> Catalogo::canalDe(int id) const {
    std::lock_guard l(m_);
    const auto it = indiceCanal_.constFind(id);
    if (it == indiceCanal_.cend()) return std::nullopt;
    return canais_[*it];
}

QString Catalogo::titulo(const QString& tipo, int id) const {
    std::lock_guard l(m_);
    if (tipo == QLatin1String("movie")) {
        // Ids are consecutive from the first film's, so the difference is the position; ids
        // outside the generated range give an empty title.
        const int k = id - kPrimeiroFilme;
        return k >= 0 && k < filmes_.size() ? nomeDoFilme(k) : QString();
    }
    // Episode ids are the series' id times 1000 plus 50 per season plus the episode.
    const int serie = tipo == QLatin1String("episode") ? id / 1000 : id;
    const int k = serie - kPrimeiraSerie;
    // The range test also covers episodes, whose series number was worked out above; an unknown
    // type ends here too.
    if (k < 0 || k >= series_.size() || (tipo != QLatin1String("series") && tipo != QLatin1String("episode")))
        return {};
    if (tipo == QLatin1String("series")) return nomeDaSerie(k);
    // A remainder of 103 is season 103 / 50 = 2 and episode 103 % 50 = 3, which gives "T2 E3"
    // after the series name. The scheme leaves room for 49 episodes in a season.
    const int temporada = id % 1000 / 50, episodio = id % 50;
    return QStringLiteral("%1 T%2 E%3").arg(nomeDaSerie(k)).arg(temporada).arg(episodio);
}

// The single place where difficult names are switched on; k lets the variation depend on the
// title's position.
QString Catalogo::nomeVisivel(const QString& nome, int k) const { return nomesDificeis_ ? nomeDificil(nome, k) : nome; }
QString Catalogo::nomeDoFilme(int k) const { return nomeVisivel(nomeFilme(k), k); }
QString Catalogo::nomeDaSerie(int k) const { return nomeVisivel(nomeSerie(k), k); }

// The pointer leads into canais_ and holds only while the caller keeps the lock. A text that is no
// number converts to 0, so ok is tested as well as the lookup.
const Catalogo::Canal* Catalogo::canal(const QString& id) const {
    bool ok = false;
    const int n = id.toInt(&ok);
    const auto it = indiceCanal_.constFind(n);
    return ok && it != indiceCanal_.cend() ? &canais_[*it] : nullptr;
}

// An empty category selects the unfiltered listing; an unknown action or category gives an empty
// array, not an error. The caller holds the lock.
QByteArray Catalogo::listagem(const QString& acao, const QString& categoria) const {
    const auto porCategoria = listagens_.value(acao);
    const auto it = porCategoria.constFind(categoria);
    return it == porCategoria.cend() ? QByteArrayLiteral("[]") : *it;
}

Resposta Catalogo::xt(const Pedido& p, qint64 agora) const {
    const QString acao = p.parametro(QStringLiteral("action"));
    if (acao.isEmpty()) return Resposta::erro(400, QStringLiteral("missing action"));
    // Comes before the lock because respostaDefinida locks the same mutex itself. Being first, a
    // canned answer also replaces a generated one for the same action.
    if (auto r = respostaDefinida(acao)) return *r;
    std::lock_guard l(m_);
    if (listagens_.contains(acao))
        return Resposta::json(200, listagem(acao, p.parametro(QStringLiteral("category_id"))));
    if (acao == QLatin1String("get_vod_info"))
        return Resposta::json(200, infoFilme(p.parametro(QStringLiteral("vod_id"))));
    if (acao == QLatin1String("get_series_info"))
        return Resposta::json(200, infoSerie(p.parametro(QStringLiteral("series_id"))));
    if (acao == QLatin1String("get_short_epg")) {
        // toInt gives 0 for a missing or unreadable limit, so these cases, zero and negative
        // values all fall back to 4 entries.
        const int limite = p.parametro(QStringLiteral("limit")).toInt();
        return Resposta::json(200, guiaCurto(p.parametro(QStringLiteral("stream_id")), limite > 0 ? limite : 4, agora));
    }
    if (acao == QLatin1String("get_simple_data_table"))
        return Resposta::json(200, guiaDoDia(p.parametro(QStringLiteral("stream_id")), agora));
    return Resposta::erro(400, QStringLiteral("unknown action"));
}

Resposta Catalogo::stream(const Pedido& p) const {
    if (p.parametro(QStringLiteral("type")) != QLatin1String("timeshift"))
        return Resposta::erro(400, QStringLiteral("unsupported stream type"));
    // Checks the shape only, not whether the date exists. Being static, the pattern is built on
    // the first call and then reused.
    static const QRegularExpression formatoInicio(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}:\\d{2}-\\d{2}$"));
    const QString inicio = p.parametro(QStringLiteral("start"));
    bool ok = false;
    const int duracao = p.parametro(QStringLiteral("duration")).toInt(&ok);
    if (!formatoInicio.match(inicio).hasMatch() || !ok || duracao <= 0)
        return Resposta::erro(400, QStringLiteral("replay needs start=YYYY-MM-DD:HH-MM and a duration in minutes"));
    // Taken only after the parameters are checked, and kept to the end because c points into
    // canais_ and base_ is read below.
    std::lock_guard l(m_);
    const QString id = p.parametro(QStringLiteral("id"));
    const Canal* c = canal(id);
    // Unknown channels and channels without an archive get the same 404.
    if (!c || !c->arquivo) return Resposta::erro(404, QStringLiteral("no archive for this channel"));
    const QString url = base_ + QStringLiteral("/timeshift/demo/velora/%1/%2/%3.ts").arg(duracao).arg(inicio, id);
    EscritorJson w;
    w.objeto().texto("url", url).fim();
    return Resposta::json(200, w.json());
}

// Stores the body as given, replacing an earlier one for the action; vl_url is added when it is
// served, so the addresses follow the base of that moment.
void Catalogo::definirResposta(const QString& acao, const QByteArray& corpo) {
    std::lock_guard l(m_);
    respostas_.insert(acao, corpo);
}

// Takes no lock of its own, since definirResposta does. If the file cannot be opened, an earlier
// answer for the action stays.
bool Catalogo::carregarResposta(const QString& acao, const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) return false;
    definirResposta(acao, f.readAll());
    return true;
}

void Catalogo::limparRespostas() {
    std::lock_guard l(m_);
    respostas_.clear();
}

// Gives nothing when the action has no canned body, which sends xt on to the generated catalogue.
// For the three stream listings and the series details it adds vl_url; other actions get their
// body back unchanged.
std::optional<Resposta> Catalogo::respostaDefinida(const QString& acao) const {
    std::lock_guard l(m_);
    const auto it = respostas_.constFind(acao);
    if (it == respostas_.cend()) return std::nullopt;
    const auto extensao = [](const QJsonObject& o, const QString& omissao) {
        const QString e = textoDe(o.value(QStringLiteral("container_extension")));
        return e.isEmpty() ? omissao : e;
    };
    // The lock lasts for the whole function, so the iterator stays valid while the body is worked
    // through.
    const auto comUrl = [&](NivelEntradas nivel, const std::function<QString(const QJsonObject&)>& url) {
        return acrescentarVlUrl(*it, nivel, [&](const QJsonObject& o) { return url(o); });
    };
    // Goes through textoDe because a body may give an id as a number or as text; both lead to the
    // same address.
    const auto idDe = [](const QJsonObject& o, const char* chave) { return textoDe(o.value(QLatin1String(chave))); };
    QByteArray corpo = *it;
    if (acao == QLatin1String("get_live_streams"))
        corpo = comUrl(NivelEntradas::Listagem, [&](const QJsonObject& o) {
            const QString id = idDe(o, "stream_id");
            // An entry without an id yields an empty text, as no address can be formed for it.
            return id.isEmpty() ? QString() : urlCanal(id);
        });
    else if (acao == QLatin1String("get_vod_streams"))
        corpo = comUrl(NivelEntradas::Listagem, [&](const QJsonObject& o) {
            const QString id = idDe(o, "stream_id");
            // Films without an extension are taken as mp4, episodes further down as mkv.
            return id.isEmpty() ? QString() : urlFilme(id, extensao(o, QStringLiteral("mp4")));
        });
    else if (acao == QLatin1String("get_series"))
        corpo = comUrl(NivelEntradas::Listagem, [&](const QJsonObject& o) {
            const QString id = idDe(o, "series_id");
            return id.isEmpty() ? QString() : urlSerie(id);
        });
    else if (acao == QLatin1String("get_series_info"))
        corpo = comUrl(NivelEntradas::Episodios, [&](const QJsonObject& o) {
            const QString id = idDe(o, "id");
            return id.isEmpty() ? QString() : urlEpisodio(id, extensao(o, QStringLiteral("mkv")));
        });
    return Resposta::json(200, corpo);
}

}  // namespace velora::sim
