/*
 * Answers picture requests by parsing the address, checking it against the catalogue, and only
 * then drawing and encoding. Imagens::responder settles errors and 304 answers first, since they
 * need no pixels; after that it looks in Recentes, and only on a miss calls Impl::desenhar and
 * codificar and stores the result. The sample addresses from Imagens::caminho are found by
 * searching the catalogue's own rules, so they follow those rules if they change.
 */
#include "imagens.h"

#include "catalogo.h"
#include "catalogo_nomes.h"
#include "desenho.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImageWriter>
#include <QLocale>
#include <QRegularExpression>

#include <list>
#include <mutex>

namespace velora::sim {

using namespace geracao;

namespace {

// Every picture is the same since this date; a new look would change the ETag's version too.
constexpr qint64 kModificado = 1704067200;  // 2024-01-01 00:00:00 UTC
const QByteArray kVersao = QByteArrayLiteral("v1");
// 604800 seconds is seven days.
const QByteArray kCacheControl = QByteArrayLiteral("public, max-age=604800");

// The C locale keeps day and month names in English whatever the system language; kModificado
// gives "Mon, 01 Jan 2024 00:00:00 GMT".
QByteArray dataHttp(qint64 segundos) {
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

// An HTTP date (the preferred form); none when it is not one.
std::optional<qint64> lerDataHttp(const QString& texto) {
    QDateTime d = QLocale::c().toDateTime(texto.trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!d.isValid()) return std::nullopt;
    // GMT is matched as plain text, so the parsed value counts as local time until this relabels
    // it as UTC without moving the clock reading.
    d.setTimeSpec(Qt::UTC);
    return d.toSecsSinceEpoch();
}

// Whether an If-None-Match list names the tag (weak or strong, or "*").
bool etagCorresponde(const QString& lista, const QByteArray& etag) {
    // Tags are compared with their quotes on, as responder builds them. Those tags hold no comma,
    // so splitting the list there cannot break one.
    for (QString t : lista.split(u',', Qt::SkipEmptyParts)) {
        t = t.trimmed();
        if (t.startsWith(QLatin1String("W/"))) t = t.mid(2);
        if (t == QLatin1String("*") || t.toLatin1() == etag) return true;
    }
    return false;
}

// Also the base for the 405 and 500 answers, which replace the status and body and keep the plain
// text type.
Resposta naoHa() {
    Resposta r;
    r.status = 404;
    r.tipo = "text/plain; charset=utf-8";
    r.corpo = "404 Not Found\n";
    return r;
}

// Returns empty bytes for a null image or a failed write, which responder turns into a 500.
// Quality -1 leaves the format's default.
QByteArray codificar(const QImage& img, const char* formato) {
    if (img.isNull()) return {};
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    w.setQuality(formato == QByteArrayView("jpeg") ? 80 : -1);
    return w.write(img) ? bytes : QByteArray();
}

// Encoded bytes by path, the least recently used dropped first.
class Recentes {
public:
    explicit Recentes(qsizetype limite) : limite_(limite) {}

    // A hit moves the entry to the front, so even a read changes the list and needs the lock.
    // Splicing relinks the node without invalidating the iterator held in indice_.
    std::optional<QByteArray> obter(const QString& chave) {
        std::lock_guard l(m_);
        const auto it = indice_.constFind(chave);
        if (it == indice_.cend()) return std::nullopt;
        ordem_.splice(ordem_.begin(), ordem_, *it);
        return (*it)->second;
    }

    // The lock is not held while a picture is drawn, so two requests may both bring the same path;
    // the second is ignored, as a duplicate node would upset the index. Bytes larger than the
    // whole limit are refused, since they would push out everything else.
    void guardar(const QString& chave, const QByteArray& bytes) {
        std::lock_guard l(m_);
        if (indice_.contains(chave) || bytes.size() > limite_) return;
        ordem_.emplace_front(chave, bytes);
        indice_.insert(chave, ordem_.begin());
        ocupados_ += bytes.size();
        // With a limit of 100, 90 held and 30 added, the oldest entries go until at most 100
        // remain. The new entry fits alone, so it is never dropped here.
        while (ocupados_ > limite_) {
            ocupados_ -= ordem_.back().second.size();
            // The key is read from the node, so this must come before pop_back.
            indice_.remove(ordem_.back().first);
            ordem_.pop_back();
        }
    }

private:
    using Lista = std::list<std::pair<QString, QByteArray>>;
    std::mutex m_;
    Lista ordem_;
    QHash<QString, Lista::iterator> indice_;
    // Sum of the picture bytes in ordem_; keys are not counted.
    qsizetype ocupados_ = 0;
    const qsizetype limite_;
};

// The search has no upper bound, so procurado must be a kind that logotipoDoCanal gives for some
// index.
int indiceDoCanal(Logotipo procurado) {
    for (int i = 0;; ++i)
        if (Catalogo::logotipoDoCanal(i) == procurado) return i;
}

// Finds the first film index, from 1 and skipping multiples of 23, whose poster exists or is
// missing as asked.
int indiceDoFilme(bool comPoster) {
    for (int k = 1;; ++k)
        if (k % 23 != 0 && posterInexistente(k) != comPoster) return k;
}

}  // namespace

struct Imagens::Impl {
    // Held by reference, so the catalogue must outlive the Imagens object.
    const Catalogo& catalogo;
    mutable Recentes recentes;

    Impl(const Catalogo& c, qsizetype memoria) : catalogo(c), recentes(memoria) {}

    // The picture an address shows; a null image when there is none to draw.
    [[nodiscard]] QImage desenhar(const QString& tipo, int id, const QString& variante) const {
        const quint32 numeroVariante = variante.isEmpty() ? 0 : variante.endsWith(u'2') ? 2 : 1;
        // Four seeds per id keep the variants apart: id 7 uses 28 for the plain picture, 29 and 30
        // for its backdrops, and id 8 starts at 32. The nine-digit ids responder accepts stay
        // within 32 bits.
        const quint32 s = semente(quint32(id) * 4u + numeroVariante);
        if (tipo == QLatin1String("live")) {
            const auto c = catalogo.canalDe(id);
            if (!c) return {};
            return desenho::logotipo(c->nome, s, c->logotipo == Logotipo::Transparente);
        }
        const QString titulo = catalogo.titulo(tipo, id);
        if (tipo == QLatin1String("episode")) return desenho::paisagem(640, 360, s, titulo);
        if (!variante.isEmpty()) return desenho::paisagem(1280, 720, s);
        return desenho::cartaz(titulo, s);
    }
};

Imagens::Imagens(const Catalogo& catalogo, qsizetype memoria) : d(std::make_unique<Impl>(catalogo, memoria)) {}
Imagens::~Imagens() = default;

// Only tests the prefix; responder may still answer 404.
bool Imagens::caminhoDeImagem(const QString& caminho) { return caminho.startsWith(QLatin1String("/img/")); }

QString Imagens::caminho(ExemploImagem e) {
    const auto logo = [](Logotipo l) {
        return QStringLiteral("/img/live/%1.png").arg(kPrimeiroCanal + indiceDoCanal(l));
    };
    switch (e) {
    case ExemploImagem::Logo: return logo(Logotipo::Normal);
    case ExemploImagem::LogoTransparente: return logo(Logotipo::Transparente);
    case ExemploImagem::Poster: return QStringLiteral("/img/movie/%1.jpg").arg(kPrimeiroFilme + indiceDoFilme(true));
    case ExemploImagem::Fundo:
        return QStringLiteral("/img/movie/%1-fundo-1.jpg").arg(kPrimeiroFilme + indiceDoFilme(true));
    case ExemploImagem::Capa: return QStringLiteral("/img/series/%1.jpg").arg(kPrimeiraSerie);
    case ExemploImagem::Still: return QStringLiteral("/img/episode/%1.jpg").arg(qint64(kPrimeiraSerie) * 1000 + 50 + 1);
    case ExemploImagem::Inexistente: return logo(Logotipo::Inexistente);
    case ExemploImagem::PosterInexistente:
        return QStringLiteral("/img/movie/%1.jpg").arg(kPrimeiroFilme + indiceDoFilme(false));
    case ExemploImagem::NaoImagem: return logo(Logotipo::NaoImagem);
    case ExemploImagem::NaoConfiavel: return logo(Logotipo::NaoConfiavel);
    }
    return {};
}

Resposta Imagens::responder(const Pedido& p) const {
    // Nine digits at most keep the id inside an int.
    static const QRegularExpression formato(
        QStringLiteral("^/img/(live|movie|series|episode)/(\\d{1,9})(-fundo(?:-[12])?)?\\.(png|jpg)$"));
    const auto m = formato.match(p.caminho);
    if (!m.hasMatch()) return naoHa();
    const QString tipo = m.captured(1), variante = m.captured(3), extensao = m.captured(4);
    const int id = m.captured(2).toInt();
    const bool logo = tipo == QLatin1String("live");
    // Eight characters means "-fundo-1" or "-fundo-2", so a film needs the number, while a series
    // takes only the bare "-fundo".
    const bool varianteValida = variante.isEmpty() || (tipo == QLatin1String("movie") && variante.size() == 8) ||
                                (tipo == QLatin1String("series") && variante == QLatin1String("-fundo"));
    if (!varianteValida || (extensao == QLatin1String("png")) != logo) return naoHa();
    // Checked after the address, so a POST to a malformed one gets 404, not 405. HEAD goes on
    // exactly like GET, body included.
    if (p.metodo != QLatin1String("GET") && p.metodo != QLatin1String("HEAD")) {
        Resposta r = naoHa();
        r.status = 405;
        r.corpo = "405 Method Not Allowed\n";
        return r;
    }

    if (logo) {
        const auto c = d->catalogo.canalDe(id);
        if (!c || c->logotipo == Logotipo::Inexistente) return naoHa();
        // Leaves before the ETag and cache headers are set.
        if (c->logotipo == Logotipo::NaoImagem) {
            // A host that answers everything with its front page.
            Resposta r;
            r.tipo = "text/html; charset=utf-8";
            r.corpo =
                "<!DOCTYPE html><html><head><title>Imagens</title></head>"
                "<body><h1>Bem-vindo</h1><p>Esta página não é uma imagem.</p></body></html>\n";
            return r;
        }
    } else {
        if (d->catalogo.titulo(tipo, id).isEmpty()) return naoHa();
        // Only the poster is missing; the same film's backdrops are still served.
        if (tipo == QLatin1String("movie") && variante.isEmpty() && posterInexistente(id - kPrimeiroFilme))
            return naoHa();
    }

    Resposta r;
    // Built from the address, not the pixels, so it is known before anything is drawn.
    const QByteArray etag =
        '"' + kVersao + '-' + tipo.toLatin1() + '-' + QByteArray::number(id) + variante.toLatin1() + '"';
    r.cabecalhos = {{QByteArrayLiteral("Cache-Control"), kCacheControl},
                    {QByteArrayLiteral("ETag"), etag},
                    {QByteArrayLiteral("Last-Modified"), dataHttp(kModificado)}};
    // If-None-Match wins over If-Modified-Since when both come.
    const QString seNaoCorresponder = p.cabecalho(QStringLiteral("If-None-Match"));
    bool igual = false;
    if (!seNaoCorresponder.isEmpty()) {
        igual = etagCorresponde(seNaoCorresponder, etag);
    } else if (const auto desde = lerDataHttp(p.cabecalho(QStringLiteral("If-Modified-Since")))) {
        // An unreadable date never gets here, and the full picture is sent.
        igual = *desde >= kModificado;
    }
    if (igual) {
        r.status = 304;
        r.tipo.clear();
        return r;
    }

    r.tipo = logo ? "image/png" : "image/jpeg";
    if (auto guardado = d->recentes.obter(p.caminho)) {
        r.corpo = *guardado;
        return r;
    }
    r.corpo = codificar(d->desenhar(tipo, id, variante), logo ? "png" : "jpeg");
    // The failure starts from a fresh answer, so it carries none of r's cache headers and is not
    // kept in recentes.
    if (r.corpo.isEmpty()) {
        Resposta falha = naoHa();
        falha.status = 500;
        falha.corpo = "500 the picture could not be encoded\n";
        return falha;
    }
    d->recentes.guardar(p.caminho, r.corpo);
    return r;
}

}  // namespace velora::sim
