/*
 * Provides account brands as JSON values and answers the logo addresses they can name. A brand
 * comes from the built-in demo value or from a file, and is handed to the service for one account.
 * The demo account is added first and gets its brand later, when the base URL is known. Logo
 * requests reach one function through fixed routes; it draws plain words as square PNGs and builds
 * a few odd answers by hand.
 */
#include "marca.h"

#include "desenho.h"
#include "rotas.h"
#include "servico.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

namespace velora::sim {

namespace {

// FNV-1a taken over UTF-16 units instead of bytes. Unsigned overflow wraps, and nothing varies
// between runs, so a word keeps its seed.
quint32 semente(const QString& texto) {
    quint32 h = 2166136261u;
    for (const QChar c : texto) h = (h ^ c.unicode()) * 16777619u;
    return h;
}

// 256x256: the word's logo centred on its own background colour.
QByteArray logotipoQuadrado(const QString& palavra) {
    const QImage base = desenho::logotipo(palavra.toUpper(), semente(palavra), false);
    QImage quadro(256, 256, QImage::Format_RGB32);
    quadro.fill(base.pixel(2, 2));
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&quadro);
        // A logo wider than the square gets a negative offset and is cropped evenly: at 300 pixels
        // x is -22.
        p.drawImage(QPoint((256 - base.width()) / 2, (256 - base.height()) / 2), base);
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "png");
    return w.write(quadro) ? bytes : QByteArray();
}

const QByteArray kAssinaturaPng("\x89PNG\r\n\x1a\n", 8);

}  // namespace

void Marca::adicionarConta(Servico& servico) {
    servico.adicionarConta(kConta, QStringLiteral("velora"), QStringLiteral("Conta Marca"));
}

QJsonValue Marca::marcaDemo(const QString& base) {
    return QJsonObject{{"name", QStringLiteral("Aurora TV")},
                       {"accent", QStringLiteral("#FF7A1A")},
                       {"logo", base + QStringLiteral("/sim/marca/aurora.png")},
                       {"support", QStringLiteral("suporte@aurora.example · 210 000 000")}};
}

void Marca::semear(Servico& servico, const QString& base) { servico.definirMarca(kConta, marcaDemo(base)); }

std::optional<QJsonValue> Marca::lerFicheiro(const QString& caminho, const QString& base) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // After trimming, a file with only blanks counts as empty.
    QByteArray texto = f.readAll().trimmed();
    if (texto.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    texto.replace("{base}", base.toUtf8());
    // Any JSON value may be a brand: read it as the element of a list.
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson("[" + texto + "]", &erro);
    // The size check refuses a file such as 1,2, which becomes a valid list of two once wrapped.
    if (erro.error != QJsonParseError::NoError || d.array().size() != 1) return std::nullopt;
    return d.array().at(0);
}

Resposta Marca::logo(const QString& caminho) {
    static const QRegularExpression forma(QStringLiteral("^/sim/marca/([a-z]{1,20})\\.png$"));
    const auto m = forma.match(caminho);
    if (!m.hasMatch()) return Resposta::erro(404, QStringLiteral("no such logo"));
    const QString palavra = m.captured(1);
    Resposta r;
    r.tipo = "image/png";
    if (palavra == QLatin1String("falta")) return Resposta::erro(404, QStringLiteral("no such logo"));
    if (palavra == QLatin1String("pagina")) {
        r.tipo = "text/html; charset=utf-8";
        r.corpo = "<!doctype html><html><body><p>O logotipo mudou de sitio.</p></body></html>\n";
        return r;
    }
    if (palavra == QLatin1String("enorme")) {
        r.corpo = kAssinaturaPng;
        // Only the signature is held as bytes here; the 52,428,800 is passed on as a number.
        r.corpoGerado = 50 * 1024 * 1024;
        return r;
    }
    if (palavra == QLatin1String("curto")) {
        // 8 signature bytes and 55 zeros make 63.
        r.corpo = kAssinaturaPng + QByteArray(63 - kAssinaturaPng.size(), '\0');
        return r;
    }
    r.corpo = logotipoQuadrado(palavra);
    return r;
}

void Marca::registar(Rotas& rotas) {
    // Routes are looked up by exact path: one per logo the header lists.
    for (const char* palavra : {"aurora", "verde", "mar", "falta", "pagina", "enorme", "curto"}) {
        const QString caminho = QStringLiteral("/sim/marca/%1.png").arg(QLatin1String(palavra));
        // The path is captured by value, because the loop's variable is gone when a request
        // arrives.
        rotas.acrescentar(
            caminho, {{"GET"}, ConjuntoCabecalhos::Nenhum, [caminho](const Pedido&, auto*) { return logo(caminho); }});
    }
}

}  // namespace velora::sim
