#include "catalogo.h"

#include "guia.h"
#include "json_texto.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace velora::sim {

namespace {

constexpr int kPrimeiroCanal = 1001;
constexpr int kPrimeiraRadio = 5001;
constexpr int kPrimeiroFilme = 20001;
constexpr int kPrimeiraSerie = 30001;
constexpr qint64 kDia = 86400;

// Live categories; the last three are radio by name, "FMX Sports" and
// "Alfama TV" only look like it.
const char* const kCategoriasCanais[] = {"Generalistas", "Notícias", "Desporto", "FMX Sports",
                                         "Filmes e Séries", "Infantil", "Documentários", "Alfama TV"};
const char* const kCategoriasRadio[] = {"Rádios Portugal", "FM Clássica", "Radio Mundo"};
const char* const kNomesRadio[] = {"Rádio", "Clássica FM", "World Radio"};
const char* const kCategoriasFilmes[] = {"Ação", "Comédia", "Drama", "Animação", "Documentários",
                                         "Terror", "Ficção Científica", "Romance", "Thriller", "Família",
                                         "Clássicos", "Cinema Português", "Aventura", "Crime", "Musicais",
                                         "Guerra"};
const char* const kCategoriasSeries[] = {"Drama", "Comédia", "Policial", "Ficção Científica", "Documentais",
                                         "Infantis", "Novelas", "Minisséries", "Anime", "Reality"};

const char* const kInicioFilme[] = {"O Último Verão em", "A Longa Noite de", "Noites de", "O Segredo de", "Os Filhos de",
                                    "A Casa de", "Verão em", "Memórias de", "O Caminho para", "A Sombra de",
                                    "Regresso a", "Cartas de", "O Rio de", "Ventos de", "A Ilha de",
                                    "Cidade de", "O Guardião de", "Sinais de", "Árvore de", "Ecos de"};
const char* const kFimFilme[] = {"Lisboa", "Sintra", "Inverno", "Ninguém", "Outono", "Alfama", "Marte",
                                 "Coimbra", "Madeira", "Pedra", "Vidro", "Fogo", "Sal", "Areia", "Prata",
                                 "Nevoeiro", "Luz", "Ferro", "Papel", "Açores"};
const char* const kInicioSerie[] = {"Crónicas de", "Os Herdeiros de", "Turno da Noite em", "Inspetor de",
                                    "Vizinhos de", "A Estação de", "Mistérios de", "Fronteira de",
                                    "Família de", "Hotel"};
const char* const kFimSerie[] = {"Évora", "Lisboa", "Porto", "Faro", "Braga", "Tavira", "Viseu", "Cascais",
                                 "Nazaré", "Aveiro"};
const char* const kTitulosEpisodio[] = {"O Regresso", "Sem Saída", "A Decisão", "Maré Alta", "O Convite",
                                        "Segredos", "A Última Carta", "Noite Longa", "O Acordo", "Despedida"};
const char* const kPessoas[] = {"Ana Moreira", "Rui Carvalho", "Inês Duarte", "João Pires", "Marta Lopes",
                                "Pedro Antunes", "Sofia Brandão", "Tiago Fonseca", "Beatriz Sá", "Nuno Teixeira"};
const char* const kPaises[] = {"Portugal", "Brasil", "Espanha", "França", "Reino Unido", "Estados Unidos"};

template <typename T, size_t N>
constexpr int tamanho(T (&)[N]) { return int(N); }

QString txt(const char* s) { return QString::fromUtf8(s); }

// A stable pseudo-random number for an index.
quint32 semente(quint32 x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

QString duracaoTexto(int segundos) {
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

QString data(qint64 segundos) { return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("yyyy-MM-dd")); }

QString idTrailer(quint32 s) {
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    QString id;
    for (int i = 0; i < 11; ++i) {
        id.append(QLatin1Char(letras[s % 64]));
        s = semente(s + quint32(i));
    }
    return id;
}

QString pessoas(quint32 s, int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l.append(txt(kPessoas[(s + quint32(i) * 3) % tamanho(kPessoas)]));
    l.removeDuplicates();
    return l.join(QStringLiteral(", "));
}

// A JSON value's text form: texts as they are, whole numbers without exponent.
QString textoDe(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString hora(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString base64(const QString& s) { return QString::fromLatin1(s.toUtf8().toBase64()); }

// One guide entry as panels write it: texts in Base64, times in the local clock.
void escreverPrograma(EscritorJson& w, const Programa& p, int canal, qint64 agora, std::optional<bool> arquivo) {
    w.objeto()
        .texto("id", QStringLiteral("%1%2").arg(canal).arg(p.inicio / 60))
        .texto("epg_id", QString::number(canal))
        .texto("title", base64(p.titulo))
        .texto("lang", QStringLiteral("pt"))
        .texto("start", hora(p.inicio))
        .texto("end", hora(p.fim))
        .texto("description", base64(p.descricao))
        .texto("channel_id", QStringLiteral("canal%1.pt").arg(canal))
        .texto("start_timestamp", QString::number(p.inicio))
        .texto("stop_timestamp", QString::number(p.fim))
        .inteiro("now_playing", p.inicio <= agora && agora < p.fim ? 1 : 0);
    if (arquivo) w.inteiro("has_archive", *arquivo && p.fim <= agora ? 1 : 0);
    w.fim();
}

} // namespace

void Catalogo::gerar(const Escala& escala, qint64 agora, const QString& baseMedia) {
    std::lock_guard l(m_);
    base_ = baseMedia;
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

    const auto categorias = [](const QList<Categoria>& lista) {
        EscritorJson w;
        w.lista();
        for (const Categoria& c : lista) w.objeto().texto("category_id", c.id).texto("category_name", c.nome).inteiro("parent_id", 0).fim();
        return w.fim().json();
    };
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

void Catalogo::gerarCanais(const Escala& e, qint64 agora) {
    const int nTv = tamanho(kCategoriasCanais);
    for (int i = 0; i < nTv; ++i) categoriasCanais_.append({QString::number(i + 1), txt(kCategoriasCanais[i])});
    for (int i = 0; i < tamanho(kCategoriasRadio); ++i)
        categoriasCanais_.append({QString::number(nTv + i + 1), txt(kCategoriasRadio[i])});

    for (int i = 0; i < e.canais; ++i) {
        const int cat = i % nTv;
        Canal c;
        c.id = kPrimeiroCanal + i;
        c.nome = QStringLiteral("%1 %2").arg(txt(kCategoriasCanais[cat])).arg(i / nTv + 1);
        c.categoria = QString::number(cat + 1);
        c.arquivo = i % 3 == 0;
        canais_.append(c);
    }
    for (int i = 0; i < e.radios; ++i) {
        const int cat = i % tamanho(kCategoriasRadio);
        Canal c;
        c.id = kPrimeiraRadio + i;
        c.nome = QStringLiteral("%1 %2").arg(txt(kNomesRadio[cat])).arg(i / tamanho(kCategoriasRadio) + 1);
        c.categoria = QString::number(nTv + cat + 1);
        c.radio = true;
        canais_.append(c);
    }
    for (qsizetype i = 0; i < canais_.size(); ++i) indiceCanal_.insert(canais_[i].id, i);

    QHash<QString, EscritorJson> porCategoria;
    EscritorJson todos;
    todos.reservar(qsizetype(canais_.size()) * 420);
    todos.lista();
    const auto entrada = [&](EscritorJson& w, const Canal& c, int num, const QString& categoria) {
        const QString id = QString::number(c.id);
        w.objeto()
            .inteiro("num", num)
            .texto("name", c.nome)
            .texto("stream_type", c.radio ? QStringLiteral("radio_streams") : QStringLiteral("live"))
            .inteiro("stream_id", c.id)
            .texto("stream_icon", base_ + QStringLiteral("/img/live/") + id + QStringLiteral(".png"))
            .chave("epg_channel_id");
        if (c.radio)
            w.nulo();
        else
            w.texto(QStringLiteral("canal%1.pt").arg(c.id));
        w.texto("added", QString::number(agora - (c.id % 900 + 30) * kDia))
            .texto("category_id", categoria)
            .texto("custom_sid", QString())
            .inteiro("tv_archive", c.arquivo ? 1 : 0)
            .texto("direct_source", QString());
        // Panels give 0 without archive and the days as text with one.
        if (c.arquivo)
            w.texto("tv_archive_duration", QStringLiteral("7"));
        else
            w.inteiro("tv_archive_duration", 0);
        w.texto("vl_url", urlCanal(id)).fim();
    };
    int num = 1;
    for (const Canal& c : std::as_const(canais_)) {
        entrada(todos, c, num, c.categoria);
        EscritorJson& w = porCategoria[c.categoria];
        if (w.json().isEmpty()) w.lista();
        entrada(w, c, num, c.categoria);
        ++num;
    }
    // The first station is also listed under the second radio category, as panels do
    // with a station that belongs to two; the full listing has it once.
    const QString segundaRadio = QString::number(nTv + 2);
    for (const Canal& c : std::as_const(canais_)) {
        if (!c.radio || c.categoria == segundaRadio) continue;
        EscritorJson& w = porCategoria[segundaRadio];
        if (w.json().isEmpty()) w.lista();
        entrada(w, c, 0, segundaRadio);
        break;
    }
    auto& listagens = listagens_[QStringLiteral("get_live_streams")];
    listagens.insert(QString(), todos.fim().json());
    for (auto it = porCategoria.begin(); it != porCategoria.end(); ++it) listagens.insert(it.key(), it->fim().json());
}

void Catalogo::gerarFilmes(const Escala& e, qint64 agora) {
    for (int i = 0; i < tamanho(kCategoriasFilmes); ++i)
        categoriasFilmes_.append({QString::number(101 + i), txt(kCategoriasFilmes[i])});
    const int nCombinacoes = tamanho(kInicioFilme) * tamanho(kFimFilme);
    QList<EscritorJson> porCategoria(categoriasFilmes_.size());
    for (EscritorJson& w : porCategoria) w.lista();
    EscritorJson todos;
    todos.reservar(qsizetype(e.filmes) * 400);
    todos.lista();
    for (int k = 0; k < e.filmes; ++k) {
        const quint32 s = semente(quint32(k) + 1);
        // A few were added in the last days (new to the viewer), a few have no date.
        qint64 adicionado = agora - (30 + qint64(s % 1500)) * kDia - qint64(s % kDia);
        if (k % 50 == 0) adicionado = agora - (k / 50 % 6 + 1) * kDia + qint64(s % 3600);
        if (k % 97 == 5) adicionado = 0;
        const Filme f{kPrimeiroFilme + k, k % int(categoriasFilmes_.size()), adicionado, s};
        filmes_.append(f);

        QString nome = txt(kInicioFilme[k % tamanho(kInicioFilme)]) + u' '
            + txt(kFimFilme[k / tamanho(kInicioFilme) % tamanho(kFimFilme)]);
        if (k >= nCombinacoes) nome += u' ' + QString::number(k / nCombinacoes + 1);
        const QString id = QString::number(f.id);
        const QString extensao = k % 4 == 0 ? QStringLiteral("mkv") : QStringLiteral("mp4");
        const double nota = double(s % 51 + 40) / 10.0;
        const auto escrever = [&](EscritorJson& w) {
            w.objeto()
                .inteiro("num", k + 1)
                .texto("name", nome)
                .texto("stream_type", QStringLiteral("movie"))
                .inteiro("stream_id", f.id)
                .texto("stream_icon", k % 23 == 0 ? QString() : base_ + QStringLiteral("/img/movie/") + id + QStringLiteral(".jpg"))
                .texto("rating", QString::number(nota, 'f', 1))
                .chave("rating_5based").real(nota / 2)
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
    for (qsizetype i = 0; i < porCategoria.size(); ++i)
        listagens.insert(categoriasFilmes_[i].id, porCategoria[i].fim().json());
}

void Catalogo::gerarSeries(const Escala& e, qint64 agora) {
    for (int i = 0; i < tamanho(kCategoriasSeries); ++i)
        categoriasSeries_.append({QString::number(201 + i), txt(kCategoriasSeries[i])});
    QList<EscritorJson> porCategoria(categoriasSeries_.size());
    for (EscritorJson& w : porCategoria) w.lista();
    EscritorJson todos;
    todos.reservar(qsizetype(e.series) * 900);
    todos.lista();
    for (int k = 0; k < e.series; ++k) {
        const quint32 s = semente(quint32(k) + 7777);
        qint64 modificado = agora - (20 + qint64(s % 1200)) * kDia - qint64(s % kDia);
        if (k % 25 == 0) modificado = agora - (k / 25 % 5 + 1) * kDia;
        const Serie serie{kPrimeiraSerie + k, k % int(categoriasSeries_.size()), modificado, s, int(1 + s % 4),
                          k % 4 == 0};
        series_.append(serie);
        const QString nome = txt(kInicioSerie[k % tamanho(kInicioSerie)]) + u' '
            + txt(kFimSerie[k / tamanho(kInicioSerie) % tamanho(kFimSerie)])
            + (k >= 100 ? u' ' + QString::number(k / 100 + 1) : QString());
        const double nota = double(s % 41 + 50) / 10.0;
        const auto escrever = [&](EscritorJson& w) {
            w.objeto()
                .inteiro("num", k + 1)
                .texto("name", nome)
                .chave("stream_type").nulo()
                .inteiro("series_id", serie.id)
                .texto("cover", base_ + QStringLiteral("/img/series/%1.jpg").arg(serie.id))
                .texto("plot", QStringLiteral("%1 temporadas de histórias passadas em %2.")
                                   .arg(serie.temporadas)
                                   .arg(txt(kFimSerie[k / tamanho(kInicioSerie) % tamanho(kFimSerie)])))
                .texto("cast", pessoas(s, 3))
                .texto("director", k % 3 == 0 ? QString() : pessoas(s >> 3, 1))
                .texto("genre", categoriasSeries_[serie.categoria].nome)
                .texto("releaseDate", data(agora - qint64(s % 4000 + 200) * kDia))
                .texto("last_modified", QString::number(modificado))
                .texto("rating", QString::number(nota, 'f', 1))
                .chave("rating_5based").real(nota / 2);
            if (k % 3 == 1)
                w.chave("backdrop_path").nulo();
            else
                w.chave("backdrop_path").lista().texto(base_ + QStringLiteral("/img/series/%1-fundo.jpg").arg(serie.id)).fim();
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

QList<Catalogo::Categoria> Catalogo::categorias(const QString& tipo) const {
    std::lock_guard l(m_);
    if (tipo == QLatin1String("live")) return categoriasCanais_;
    if (tipo == QLatin1String("movie")) return categoriasFilmes_;
    return categoriasSeries_;
}

QList<Catalogo::Canal> Catalogo::canais() const {
    std::lock_guard l(m_);
    return canais_;
}

int Catalogo::numeroFilmes() const {
    std::lock_guard l(m_);
    return int(filmes_.size());
}

int Catalogo::numeroSeries() const {
    std::lock_guard l(m_);
    return int(series_.size());
}

const Catalogo::Canal* Catalogo::canal(const QString& id) const {
    bool ok = false;
    const int n = id.toInt(&ok);
    const auto it = indiceCanal_.constFind(n);
    return ok && it != indiceCanal_.cend() ? &canais_[*it] : nullptr;
}

QByteArray Catalogo::listagem(const QString& acao, const QString& categoria) const {
    const auto porCategoria = listagens_.value(acao);
    const auto it = porCategoria.constFind(categoria);
    return it == porCategoria.cend() ? QByteArrayLiteral("[]") : *it;
}

QByteArray Catalogo::infoFilme(const QString& id) const {
    bool ok = false;
    const qsizetype k = id.toInt(&ok) - kPrimeiroFilme;
    if (!ok || k < 0 || k >= filmes_.size()) return QByteArrayLiteral(R"({"info":[]})");  // as panels say "not found"
    const Filme& f = filmes_[k];
    const quint32 s = f.semente;
    // Listing and details agree on name, category and container.
    const int nCombinacoes = tamanho(kInicioFilme) * tamanho(kFimFilme);
    QString nome = txt(kInicioFilme[k % tamanho(kInicioFilme)]) + u' '
        + txt(kFimFilme[k / tamanho(kInicioFilme) % tamanho(kFimFilme)]);
    if (k >= nCombinacoes) nome += u' ' + QString::number(k / nCombinacoes + 1);
    const QString extensao = k % 4 == 0 ? QStringLiteral("mkv") : QStringLiteral("mp4");
    const QString capa = base_ + QStringLiteral("/img/movie/%1.jpg").arg(f.id);
    const int segundos = 4800 + int(s % 3600);
    const QString estreia = data(f.adicionado ? f.adicionado - qint64(s % 700) * kDia : 1500000000);
    const QString sinopse = QStringLiteral("%1: uma história de %2 entre %3 e %4.")
                                .arg(nome, categoriasFilmes_[f.categoria].nome.toLower(),
                                     txt(kFimFilme[s % tamanho(kFimFilme)]), txt(kFimFilme[(s >> 5) % tamanho(kFimFilme)]));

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
    w.texto("country", txt(kPaises[s % tamanho(kPaises)]));
    w.texto("rating", QString::number(double(s % 51 + 40) / 10.0, 'f', 1));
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
    const QString nome = txt(kInicioSerie[k % tamanho(kInicioSerie)]) + u' '
        + txt(kFimSerie[k / tamanho(kInicioSerie) % tamanho(kFimSerie)])
        + (k >= 100 ? u' ' + QString::number(k / 100 + 1) : QString());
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
    w.texto("plot", QStringLiteral("Em %1, nada é o que parece.")
                        .arg(txt(kFimSerie[k / tamanho(kInicioSerie) % tamanho(kFimSerie)])));
    w.texto("cast", pessoas(s, 3)).texto("director", pessoas(s >> 3, 1));
    w.texto("genre", categoriasSeries_[serie.categoria].nome);
    w.texto("releaseDate", data(serie.modificado - qint64(s % 4000 + 200) * kDia));
    w.texto("last_modified", QString::number(serie.modificado));
    w.texto("rating", QString::number(double(s % 41 + 50) / 10.0, 'f', 1));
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
            const QString base = txt(kTitulosEpisodio[se % tamanho(kTitulosEpisodio)]);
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
    if (c && !c->radio)
        for (const Programa& p : programasDesde(c->id, agora, limite)) escreverPrograma(w, p, c->id, agora, std::nullopt);
    return w.fim().fim().json();
}

QByteArray Catalogo::guiaDoDia(const QString& id, qint64 agora) const {
    const Canal* c = canal(id);
    EscritorJson w;
    w.objeto().chave("epg_listings").lista();
    if (c && !c->radio)
        for (const Programa& p : programasDoDia(c->id, QDateTime::fromSecsSinceEpoch(agora).date()))
            escreverPrograma(w, p, c->id, agora, c->arquivo);
    return w.fim().fim().json();
}

Resposta Catalogo::xt(const Pedido& p, qint64 agora) const {
    const QString acao = p.parametro(QStringLiteral("action"));
    if (acao.isEmpty()) return Resposta::erro(400, QStringLiteral("missing action"));
    if (auto r = respostaDefinida(acao)) return *r;
    std::lock_guard l(m_);
    if (listagens_.contains(acao)) return Resposta::json(200, listagem(acao, p.parametro(QStringLiteral("category_id"))));
    if (acao == QLatin1String("get_vod_info")) return Resposta::json(200, infoFilme(p.parametro(QStringLiteral("vod_id"))));
    if (acao == QLatin1String("get_series_info"))
        return Resposta::json(200, infoSerie(p.parametro(QStringLiteral("series_id"))));
    if (acao == QLatin1String("get_short_epg")) {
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
    static const QRegularExpression formatoInicio(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}:\\d{2}-\\d{2}$"));
    const QString inicio = p.parametro(QStringLiteral("start"));
    bool ok = false;
    const int duracao = p.parametro(QStringLiteral("duration")).toInt(&ok);
    if (!formatoInicio.match(inicio).hasMatch() || !ok || duracao <= 0)
        return Resposta::erro(400, QStringLiteral("replay needs start=YYYY-MM-DD:HH-MM and a duration in minutes"));
    std::lock_guard l(m_);
    const QString id = p.parametro(QStringLiteral("id"));
    const Canal* c = canal(id);
    if (!c || !c->arquivo) return Resposta::erro(404, QStringLiteral("no archive for this channel"));
    const QString url = base_ + QStringLiteral("/timeshift/demo/velora/%1/%2/%3.ts").arg(duracao).arg(inicio, id);
    EscritorJson w;
    w.objeto().texto("url", url).fim();
    return Resposta::json(200, w.json());
}

void Catalogo::definirResposta(const QString& acao, const QByteArray& corpo) {
    std::lock_guard l(m_);
    respostas_.insert(acao, corpo);
}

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

std::optional<Resposta> Catalogo::respostaDefinida(const QString& acao) const {
    std::lock_guard l(m_);
    const auto it = respostas_.constFind(acao);
    if (it == respostas_.cend()) return std::nullopt;
    const auto extensao = [](const QJsonObject& o, const QString& omissao) {
        const QString e = textoDe(o.value(QStringLiteral("container_extension")));
        return e.isEmpty() ? omissao : e;
    };
    const auto comUrl = [&](NivelEntradas nivel, const std::function<QString(const QJsonObject&)>& url) {
        return acrescentarVlUrl(*it, nivel, [&](const QJsonObject& o) { return url(o); });
    };
    const auto idDe = [](const QJsonObject& o, const char* chave) { return textoDe(o.value(QLatin1String(chave))); };
    QByteArray corpo = *it;
    if (acao == QLatin1String("get_live_streams"))
        corpo = comUrl(NivelEntradas::Listagem, [&](const QJsonObject& o) {
            const QString id = idDe(o, "stream_id");
            return id.isEmpty() ? QString() : urlCanal(id);
        });
    else if (acao == QLatin1String("get_vod_streams"))
        corpo = comUrl(NivelEntradas::Listagem, [&](const QJsonObject& o) {
            const QString id = idDe(o, "stream_id");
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

} // namespace velora::sim
