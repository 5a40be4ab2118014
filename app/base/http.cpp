#include "http.h"

#include "base/rede.h"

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
    if (charset.isEmpty()) charset = eJson ? "utf-8" : "iso-8859-1";
    if (charset == "utf-8" || charset == "utf8") {
        if (!simdjson::validate_utf8(corpo.constData(), size_t(corpo.size()))) return std::nullopt;
        return corpo;
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "us-ascii" ||
        charset == "ascii") {
        if (charset.contains("ascii")) {
            for (char c : corpo)
                if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
        }
        return QString::fromLatin1(corpo).toUtf8();
    }
    QStringDecoder dec(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!dec.isValid()) return std::nullopt;
    const QString texto = dec.decode(corpo);
    if (dec.hasError()) return std::nullopt;
    return texto.toUtf8();
}

namespace {

QNetworkReply* enviar(const Pedido& p) {
    QNetworkRequest req(p.url);
    req.setSslConfiguration(Rede::configuracaoSsl());
    // Our own deadline covers the whole answer; Qt's timer only sees inactivity.
    req.setTransferTimeout(0);
    for (const auto& [nome, valor] : p.cabecalhos) req.setRawHeader(nome, valor);

    QNetworkAccessManager* nam = Rede::gestor();
    if (p.corpo) return nam->sendCustomRequest(req, p.metodo, *p.corpo);
    return nam->sendCustomRequest(req, p.metodo);
}

QByteArray tipoDe(QNetworkReply* reply) {
    QByteArray tipo = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return tipo.isEmpty() ? reply->rawHeader("Content-Type") : tipo;
}

// The charset paraUtf8 would use is UTF-8.
bool eUtf8(const QByteArray& tipo) {
    bool eJson = false;
    const QByteArray charset = charsetDe(tipo, &eJson);
    if (charset.isEmpty()) return eJson;
    return charset == "utf-8" || charset == "utf8";
}

// The whole-answer deadline: aborts the reply when it passes.
struct PrazoDoPedido {
    QTimer relogio;
    bool expirou = false;
    PrazoDoPedido(QNetworkReply* reply, std::chrono::milliseconds ms) {
        relogio.setSingleShot(true);
        QObject::connect(&relogio, &QTimer::timeout, reply, [this, reply] {
            expirou = true;
            reply->abort();
        });
        relogio.start(ms);
    }
    void parar() { relogio.stop(); }
};

constexpr qint64 kJanelaPartes = 1 << 20;

// Where a piece can be cut without splitting a UTF-8 sequence: before an
// unfinished sequence at its end, if there is one.
qsizetype fimDeCaracteres(const QByteArray& b) {
    const qsizetype n = b.size();
    for (qsizetype i = 1; i <= 3 && i <= n; ++i) {
        const auto c = static_cast<unsigned char>(b[n - i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        if (c < 0xC0) return n;            // ASCII
        const qsizetype comprimento = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return i < comprimento ? n - i : n;
    }
    return n;
}

}  // namespace

QCoro::Task<Resultado> pedir(Pedido p) {
    QNetworkReply* reply = enviar(p);

    PrazoDoPedido prazo(reply, p.prazo);

    co_await qCoro(reply).waitForFinished();
    prazo.parar();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });

    if (prazo.expirou) {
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
    r.tipo = tipoDe(reply);
    r.cabecalhos = reply->rawHeaderPairs();
    auto utf8 = paraUtf8(r.corpo, r.tipo);
    if (!utf8) co_return Resultado{std::nullopt, QStringLiteral("resposta com caracteres inválidos")};
    r.corpoUtf8 = std::move(*utf8);
    co_return Resultado{std::move(r), {}};
}

QCoro::Task<Resultado> pedirEmPartes(Pedido p, std::function<void(QByteArray)> parte, std::function<bool()> cheio) {
    QNetworkReply* reply = enviar(p);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });

    PrazoDoPedido prazo(reply, p.prazo);

    // The network thread stops fetching while this much lies unread, so a body
    // reaches us in pieces of at most this size, and while the consumer says it
    // is full nothing is read at all: the server waits, not our memory.
    reply->setReadBufferSize(kJanelaPartes);
    QTimer retomar;  // while paused, looks again every few milliseconds
    retomar.setInterval(2);

    // UTF-8 answers pass straight through, checked piece by piece (a sequence
    // cut between pieces waits for the rest); other charsets are decoded whole
    // at the end, which only small answers use.
    enum class Modo { PorDecidir, Utf8, Inteiro } modo = Modo::PorDecidir;
    QByteArray resto;    // an unfinished UTF-8 sequence
    QByteArray inteiro;  // the whole body, for other charsets
    bool invalido = false;
    const auto receber = [&](bool mesmoCheio) {
        if (invalido || !reply->isOpen()) return;
        if (!mesmoCheio && cheio && cheio()) {
            if (!retomar.isActive()) retomar.start();
            return;
        }
        retomar.stop();
        QByteArray b = reply->readAll();
        if (b.isEmpty()) return;
        if (modo == Modo::PorDecidir) {
            modo = eUtf8(tipoDe(reply)) ? Modo::Utf8 : Modo::Inteiro;
        }
        if (modo == Modo::Inteiro) {
            inteiro += b;
            return;
        }
        if (!resto.isEmpty()) b.prepend(std::exchange(resto, QByteArray()));
        const qsizetype corte = fimDeCaracteres(b);
        if (!simdjson::validate_utf8(b.constData(), size_t(corte))) {
            invalido = true;
            reply->abort();
            return;
        }
        resto = b.mid(corte);
        b.truncate(corte);
        if (!b.isEmpty()) parte(std::move(b));
    };
    const auto ligacao = QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { receber(false); });
    QObject::connect(&retomar, &QTimer::timeout, reply, [&] { receber(false); });

    co_await qCoro(reply).waitForFinished();
    prazo.parar();
    retomar.stop();
    receber(true);  // what is left is at most one window
    QObject::disconnect(ligacao);

    if (prazo.expirou) {
        co_return Resultado{std::nullopt, QStringLiteral("tempo de espera esgotado ao fim de %1 ms")
                                              .arg(qint64(p.prazo.count()))};
    }
    if (invalido || !resto.isEmpty()) co_return Resultado{std::nullopt, QStringLiteral("resposta com caracteres inválidos")};
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError && !statusAttr.isValid()) {
        co_return Resultado{std::nullopt, reply->errorString()};
    }
    Resposta r;
    r.status = statusAttr.toInt();
    r.tipo = tipoDe(reply);
    r.cabecalhos = reply->rawHeaderPairs();
    if (modo == Modo::Inteiro) {
        auto utf8 = paraUtf8(inteiro, r.tipo);
        if (!utf8) co_return Resultado{std::nullopt, QStringLiteral("resposta com caracteres inválidos")};
        if (!utf8->isEmpty()) parte(std::move(*utf8));
    }
    co_return Resultado{std::move(r), {}};
}

}  // namespace velora::http
