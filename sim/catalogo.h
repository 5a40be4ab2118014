#pragma once
// The generated catalogue of the demo service, as the gateway's catalogue proxy
// serves it ("/api/v1/xt?action=..."): live categories (some of them radio),
// channels (some with archive), films and series in many categories, series
// details with seasons and episodes, short and day guides around the current
// time, and replay addresses. Every listed entry and every episode carries
// "vl_url", the playable address the gateway adds.
//
// The same seed always gives the same catalogue; added dates and guides follow
// the clock given to gerar(). Listings are serialised once, so even a listing of
// 150 000 films is served as it is. An action's answer can be replaced with a
// panel's own answer (a file of a real panel, say); listing entries and episodes
// then get "vl_url" added, the rest of the answer kept byte for byte.
//
// Thread-safe once generated: the server reads it from its threads.
//
// On purpose, some channels are awkward (by their index, 0 for the first; none
// of the first six is broken, the demo shows them first):
// - logos (logotipoDoCanal): every fifth one (index 4, 9, 14, ...) on a clear
//   background; from index 6, those leaving 7 modulo 17 answer 404, 9 answer an
//   HTML page, 11 are listed at the image host with an untrusted certificate;
// - guides (guiaDoCanal): from index 6, those leaving 7 modulo 16 flag no
//   programme as on air, 9 have an empty guide, 11 give every third programme
//   without any time.
// Films whose index leaves 0 modulo 23 list no poster; 4 modulo 29, one that
// answers 404.

#include "pedido.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace velora::sim {

struct Escala {
    int canais = 48;  // live TV channels (and above 1200, about one live category per 150)
    int radios = 14;  // radio stations
    int filmes = 600;
    int series = 80;
    // Moments (seconds since 1970-01-01 UTC) at which batches of new titles
    // arrived: each adds porEstreia films and porEstreia series after the ones
    // above, added a minute apart going back from that moment. velora-sim keeps
    // one per start in its state folder, so the bell has news on every run.
    QList<qint64> estreias;
    int porEstreia = 3;
    // Every channel, station, film, series and category name in its awkward
    // variant (geracao::nomeDificil); pictures draw what their alphabet has of
    // them, and the streams' own pictures keep the plain names.
    bool nomesDificeis = false;
};

// How a channel's logo answers on the image host.
enum class Logotipo {
    Normal,        // a PNG on a coloured background
    Transparente,  // a PNG with a clear background
    Inexistente,   // 404
    NaoImagem,     // 200 with an HTML page
    NaoConfiavel,  // listed at the image host whose certificate no one trusts
};

// What a channel's guide gives.
enum class Guia {
    Normal,    // the programme on air flagged "now_playing" 1
    SemNoAr,   // "now_playing" 0 everywhere
    Vazio,     // "epg_listings": []
    SemHoras,  // every third programme without "start", "end" and timestamps
};

class Catalogo {
public:
    // Builds the catalogue. agora: seconds since 1970-01-01 UTC, the base of added
    // dates; baseMedia: scheme and host of the playable addresses and images;
    // baseNaoConfiavel: the image host with the untrusted certificate (empty: those
    // logos are listed at baseMedia too).
    void gerar(const Escala& escala, qint64 agora, const QString& baseMedia, const QString& baseNaoConfiavel = {});
    [[nodiscard]] bool gerado() const;
    [[nodiscard]] QString baseMedia() const;

    // The answer of the catalogue proxy to a request (its "action" and parameters);
    // agora places the guides.
    [[nodiscard]] Resposta xt(const Pedido& p, qint64 agora) const;
    // The answer of "/api/v1/stream" (type=timeshift, id, start, duration).
    [[nodiscard]] Resposta stream(const Pedido& p) const;

    // Serve this body for the action from now on (vl_url added as above).
    void definirResposta(const QString& acao, const QByteArray& corpo);
    // Reads the body from a file; false when it cannot be read.
    bool carregarResposta(const QString& acao, const QString& ficheiro);
    void limparRespostas();

    // Playable addresses, as the listings give them.
    [[nodiscard]] QString urlCanal(const QString& id) const;
    [[nodiscard]] QString urlFilme(const QString& id, const QString& extensao = QStringLiteral("mp4")) const;
    [[nodiscard]] QString urlEpisodio(const QString& id, const QString& extensao = QStringLiteral("mkv")) const;

    // What the generator made, for tests and the demo.
    struct Categoria {
        QString id;
        QString nome;
    };
    struct Canal {
        int id = 0;
        QString nome;
        QString categoria;
        bool arquivo = false;
        bool radio = false;
        QString icone;  // "stream_icon"
        Logotipo logotipo = Logotipo::Normal;
        Guia guia = Guia::Normal;
    };
    [[nodiscard]] QList<Categoria> categorias(const QString& tipo) const;  // "live", "movie", "series"
    [[nodiscard]] QList<Canal> canais() const;
    [[nodiscard]] std::optional<Canal> canalDe(int id) const;
    // The title a film's, series' or episode's picture shows ("movie", "series",
    // "episode"); empty when the catalogue has no such item.
    [[nodiscard]] QString titulo(const QString& tipo, int id) const;

    // The rules above, by a generated TV channel's index.
    [[nodiscard]] static Logotipo logotipoDoCanal(int indice);
    [[nodiscard]] static Guia guiaDoCanal(int indice);

private:
    struct Filme {
        int id;
        int categoria;      // index in categoriasFilmes_
        qint64 adicionado;  // 0: the listing gives an empty "added"
        quint32 semente;
    };
    struct Serie {
        int id;
        int categoria;
        qint64 modificado;
        quint32 semente;
        int temporadas;
        bool especiais;
    };

    [[nodiscard]] QByteArray listagem(const QString& acao, const QString& categoria) const;
    [[nodiscard]] QByteArray infoFilme(const QString& id) const;
    [[nodiscard]] QByteArray infoSerie(const QString& id) const;
    [[nodiscard]] QByteArray guiaCurto(const QString& id, int limite, qint64 agora) const;
    [[nodiscard]] QByteArray guiaDoDia(const QString& id, qint64 agora) const;
    [[nodiscard]] std::optional<Resposta> respostaDefinida(const QString& acao) const;
    [[nodiscard]] const Canal* canal(const QString& id) const;
    // A film's or series' name by index, in the variant the catalogue was made with.
    [[nodiscard]] QString nomeDoFilme(int k) const;
    [[nodiscard]] QString nomeDaSerie(int k) const;
    [[nodiscard]] QString nomeVisivel(const QString& nome, int k) const;
    [[nodiscard]] QString urlSerie(const QString& id) const;

    void gerarCanais(const Escala& e, qint64 agora);
    void gerarFilmes(const Escala& e, qint64 agora);
    void gerarSeries(const Escala& e, qint64 agora);

    mutable std::mutex m_;
    bool gerado_ = false;
    bool nomesDificeis_ = false;
    QString base_, baseNaoConfiavel_;
    QList<Categoria> categoriasCanais_, categoriasFilmes_, categoriasSeries_;
    QList<Canal> canais_;
    QHash<int, qsizetype> indiceCanal_;
    QList<Filme> filmes_;
    QList<Serie> series_;
    // action -> category id ("" for all) -> serialised listing
    QHash<QString, QHash<QString, QByteArray>> listagens_;
    QHash<QString, QByteArray> respostas_;  // replaced answers, by action
};

}  // namespace velora::sim
