/*
 * Sends one HTTP request under a deadline and gives back either the answer, with its body also
 * converted to UTF-8, or an error text. The coroutine builds the request, waits for the reply,
 * then converts the body by the charset that the Content-Type names. A body that cannot be
 * converted fails the whole request, so corpoUtf8 holds valid UTF-8 whenever there is an answer.
 */
#include "http.h"

#include "brand/rede.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <simdjson.h>

namespace velora::http {
namespace {

// Gives the charset in lower case and without quotes, or empty when none is named. eJson is set
// either way, because the caller's default depends on it: application/problem+json;
// charset="UTF-8" gives utf-8 and true.
QByteArray charsetDe(const QByteArray& tipo, bool* eJson) {
    const auto partes = tipo.split(';');
    const QByteArray mime = partes.value(0).trimmed().toLower();
    *eJson = mime == "application/json" || mime.endsWith("+json");
    for (int i = 1; i < partes.size(); ++i) {
        const QByteArray p = partes.at(i).trimmed();
        const int igual = p.indexOf('=');
        if (igual < 0 || p.left(igual).trimmed().toLower() != "charset") continue;
        QByteArray v = p.mid(igual + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v.toLower();
    }
    return {};
}

}  // namespace

std::optional<QByteArray> paraUtf8(const QByteArray& corpo, const QByteArray& tipo) {
    bool eJson = false;
    QByteArray charset = charsetDe(tipo, &eJson);
    // Without a charset, JSON is taken as UTF-8 and the rest as Latin-1, where every byte is a
    // character, so such a body is never refused.
    if (charset.isEmpty()) charset = eJson ? "utf-8" : "iso-8859-1";
    if (charset == "utf-8" || charset == "utf8") {
        if (!simdjson::validate_utf8(corpo.constData(), size_t(corpo.size()))) return std::nullopt;
        return corpo;
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "us-ascii" ||
        charset == "ascii") {
        // The Latin-1 conversion below would accept bytes above 0x7F, so a body declared as ASCII
        // is checked first.
        if (charset.contains("ascii")) {
            for (char c : corpo)
                if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
        }
        return QString::fromLatin1(corpo).toUtf8();
    }
    // Stateless makes a sequence cut off at the end of the body count as an error instead of being
    // held for a next call.
    QStringDecoder dec(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!dec.isValid()) return std::nullopt;
    const QString texto = dec.decode(corpo);
    if (dec.hasError()) return std::nullopt;
    return texto.toUtf8();
}

QCoro::Task<Resultado> pedir(Pedido p) {
    QNetworkRequest req(p.url);
    req.setSslConfiguration(RedeImagens::configuracaoSsl());
    // Our own deadline covers the whole answer; Qt's timer only sees inactivity.
    req.setTransferTimeout(0);
    for (const auto& [nome, valor] : p.cabecalhos) req.setRawHeader(nome, valor);

    QNetworkAccessManager* nam = RedeImagens::gestor();
    QNetworkReply* reply = nullptr;
    if (p.corpo) {
        reply = nam->sendCustomRequest(req, p.metodo, *p.corpo);
    } else {
        reply = nam->sendCustomRequest(req, p.metodo);
    }

    bool expirou = false;
    QTimer prazo;
    prazo.setSingleShot(true);
    // Aborting makes the reply finish, which resumes the wait below; expirou then tells this end
    // from an ordinary one.
    QObject::connect(&prazo, &QTimer::timeout, reply, [&expirou, reply] {
        expirou = true;
        reply->abort();
    });
    prazo.start(p.prazo);

    co_await qCoro(reply).waitForFinished();
    prazo.stop();
    // The coroutine may resume inside the reply's own finished signal, so the reply is deleted
    // later, from the event loop, whichever return is taken.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Tested before the status: an abort after the headers arrived leaves a valid status with a
    // partial body, which would pass for an answer.
    if (expirou) {
        co_return Resultado{std::nullopt, QStringLiteral("tempo de espera esgotado ao fim de %1 ms")
                                              .arg(qint64(p.prazo.count()))};
    }
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status is still an answer; only failures without one are errors.
    if (reply->error() != QNetworkReply::NoError && !statusAttr.isValid()) {
        co_return Resultado{std::nullopt, reply->errorString()};
    }
    Resposta r;
    r.status = statusAttr.toInt();
    r.corpo = reply->readAll();
    r.tipo = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (r.tipo.isEmpty()) r.tipo = reply->rawHeader("Content-Type");
    r.cabecalhos = reply->rawHeaderPairs();
    auto utf8 = paraUtf8(r.corpo, r.tipo);
    if (!utf8) co_return Resultado{std::nullopt, QStringLiteral("resposta com caracteres inválidos")};
    r.corpoUtf8 = std::move(*utf8);
    co_return Resultado{std::move(r), {}};
}

}  // namespace velora::http
