#include "http.h"

#include "base/redacao.h"
#include "base/rede.h"
#include "base/registo.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <memory>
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
    // Manual: Qt hands a 3xx back as the answer (falhaDe refuses it) and sends nothing further.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, p.seguirRedirecionamentos
                                                                   ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                   : QNetworkRequest::ManualRedirectPolicy);
    // No compressed answers: Qt would inflate them before the bound sees them
    // (a few kilobytes of gzip become gigabytes), and its own bomb check can
    // leave the reply hanging until the deadline. A header of our own also
    // stops Qt from inflating a compressed answer sent unasked.
    req.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [nome, valor] : p.cabecalhos) req.setRawHeader(nome, valor);

    QNetworkAccessManager* nam = Rede::gestor();
    QNetworkReply* reply = nullptr;
    if (p.corpo) reply = nam->sendCustomRequest(req, p.metodo, *p.corpo);
    else reply = nam->sendCustomRequest(req, p.metodo);
    // At quit the request ends before it goes out, the way an aborted one
    // ends, so its caller takes the same path.
    if (Rede::encerrada()) reply->abort();
    return reply;
}

bool mesmaOrigem(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

QString textoRedirecionamento(const QUrl& de, const QUrl& para) {
    if (para.isEmpty() || !mesmaOrigem(de, para)) return kRedirecionamentoRecusado;
    return QStringLiteral("redirecionamento recusado");
}

// What ends a request early besides its deadline: a body past its bound
// (declared up front or as it arrives). A redirect that is not to be followed
// needs nothing here: under the manual policy Qt hands the 3xx back as the
// answer, and falhaDe refuses it.
struct Vigia {
    bool grande = false;  // the body passed its bound

    // The declared length is known before any byte of the body.
    void verificarDeclarado(QNetworkReply* reply, qint64 limite) {
        bool ok = false;
        const qint64 declarado = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declarado > limite) exceder(reply);
    }
    void exceder(QNetworkReply* reply) {
        grande = true;
        reply->abort();
    }
};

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
constexpr qint64 kJanelaDescarga = 256 * 1024;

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

namespace {

// The failure of a finished reply, if it failed: the deadline, our own early
// ends, a network error without an answer, or a redirect that Qt handed back.
std::optional<Falha> falhaDe(QNetworkReply* reply, const Pedido& p, const PrazoDoPedido& prazo, const Vigia& vigia) {
    if (prazo.expirou) {
        return Falha::prazo(QStringLiteral("tempo de espera esgotado ao fim de %1 ms").arg(qint64(p.prazo.count())));
    }
    if (vigia.grande) return Falha::rede(kRespostaGrande);
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status is still an answer; only failures without one are errors.
    if (reply->error() != QNetworkReply::NoError && !statusAttr.isValid()) return Falha::rede(reply->errorString());
    const int status = statusAttr.toInt();
    if (status >= 300 && status < 400 && !p.seguirRedirecionamentos) {
        const QUrl para = QUrl::fromEncoded(reply->rawHeader("Location"));
        return Falha::rede(textoRedirecionamento(p.url, p.url.resolved(para)));
    }
    return std::nullopt;
}

Resposta respostaDe(QNetworkReply* reply) {
    Resposta r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.tipo = tipoDe(reply);
    r.cabecalhos = reply->rawHeaderPairs();
    return r;
}

const QString kCaracteresInvalidos = QStringLiteral("resposta com caracteres inválidos");

// What Qt may hold unread for a reply read whole: the body is taken as it
// arrives, so the bound is checked against what came, not what Qt buffered.
constexpr qint64 kJanelaInteira = 256 * 1024;

QCoro::Task<Resultado> trocar(Pedido p) {
    QNetworkReply* reply = enviar(p);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });
    p.cancelamento.aoCancelar([r = QPointer<QNetworkReply>(reply)] {
        if (r && r->isRunning()) r->abort();
    });

    PrazoDoPedido prazo(reply, p.prazo);
    Vigia vigia;
    reply->setReadBufferSize(kJanelaInteira);

    QByteArray corpo;
    const auto receber = [&] {
        if (vigia.grande || !reply->isOpen()) return;
        corpo += reply->readAll();
        if (corpo.size() > p.limite) {
            corpo = QByteArray();
            vigia.exceder(reply);
        }
    };
    const auto l1 = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                                     [&] { vigia.verificarDeclarado(reply, p.limite); });
    const auto l2 = QObject::connect(reply, &QNetworkReply::readyRead, reply, receber);

    co_await qCoro(reply).waitForFinished();
    prazo.parar();
    receber();
    QObject::disconnect(l1);
    QObject::disconnect(l2);

    if (auto falha = falhaDe(reply, p, prazo, vigia)) {
        Resultado r(std::move(*falha));
        co_return r;
    }
    Resposta r = respostaDe(reply);
    auto utf8 = paraUtf8(corpo, r.tipo);
    if (!utf8) {
        Resultado f(Falha::formato(kCaracteresInvalidos));
        co_return f;
    }
    r.corpo = std::move(corpo);
    r.corpoUtf8 = std::move(*utf8);
    Resultado ok(std::move(r));
    co_return ok;
}

QCoro::Task<Resultado> trocarEmPartes(Pedido p, std::function<void(QByteArray)> parte, std::function<bool()> cheio,
                                      std::function<bool()> parar) {
    QNetworkReply* reply = enviar(p);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });
    p.cancelamento.aoCancelar([r = QPointer<QNetworkReply>(reply)] {
        if (r && r->isRunning()) r->abort();
    });

    PrazoDoPedido prazo(reply, p.prazo);
    Vigia vigia;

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
    bool parado = false;
    const auto receber = [&](bool mesmoCheio) {
        if (invalido || vigia.grande || parado || !reply->isOpen()) return;
        if (parar && parar()) {
            parado = true;
            retomar.stop();
            reply->abort();
            return;
        }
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
            if (inteiro.size() > p.limite) {
                inteiro = QByteArray();
                vigia.exceder(reply);
            }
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

    // Invalid bytes abort the reply themselves: they are the cause, not the abort.
    if (!prazo.expirou && (invalido || !resto.isEmpty())) {
        Resultado f(Falha::formato(kCaracteresInvalidos));
        co_return f;
    }
    if (!prazo.expirou && parado) {
        Resultado f(Falha::rede(QStringLiteral("leitura interrompida")));
        co_return f;
    }
    if (auto falha = falhaDe(reply, p, prazo, vigia)) {
        Resultado r(std::move(*falha));
        co_return r;
    }
    Resposta r = respostaDe(reply);
    if (modo == Modo::Inteiro) {
        auto utf8 = paraUtf8(inteiro, r.tipo);
        if (!utf8) {
            Resultado f(Falha::formato(kCaracteresInvalidos));
            co_return f;
        }
        if (!utf8->isEmpty()) parte(std::move(*utf8));
    }
    Resultado ok(std::move(r));
    co_return ok;
}

QCoro::Task<Resultado> trocarDescarga(Descarga d, std::function<bool(const Inicio&)> aoComecar,
                                      std::function<bool(const QByteArray&)> parte, qint64* bytes) {
    Pedido& p = d.pedido;
    p.seguirRedirecionamentos = false;
    QNetworkReply* reply = enviar(p);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(reply, [](QNetworkReply* r) { r->deleteLater(); });
    p.cancelamento.aoCancelar([r = QPointer<QNetworkReply>(reply)] {
        if (r && r->isRunning()) r->abort();
    });
    // What Qt may hold unread: the body waits in the network, not in memory,
    // while the consumer is behind; small pieces keep each turn short.
    reply->setReadBufferSize(kJanelaDescarga);
    QTimer retomar;  // while the consumer is full, looks again every few milliseconds
    retomar.setInterval(2);

    // One timer for both limits: first the answer's beginning, then each piece.
    QTimer espera;
    espera.setSingleShot(true);
    bool expirou = false;
    bool comecou = false;
    bool recusado = false;
    QObject::connect(&espera, &QTimer::timeout, reply, [&] {
        expirou = true;
        reply->abort();
    });
    espera.start(d.primeiroByte);

    const auto comecar = [&] {
        if (comecou || recusado) return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        comecou = true;
        espera.start(d.entrePecas);
        bool ok = false;
        Inicio inicio{status.toInt(), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok)};
        if (!ok) inicio.comprimento = -1;
        if (!aoComecar(inicio)) {
            recusado = true;
            reply->abort();
        }
    };
    const auto receber = [&](bool mesmoCheio) {
        comecar();
        if (recusado || !comecou || !reply->isOpen()) return;
        if (!mesmoCheio && d.cheio && d.cheio()) {
            if (!retomar.isActive()) retomar.start();
            return;
        }
        retomar.stop();
        if (reply->bytesAvailable() > 0) espera.start(d.entrePecas);
        const QByteArray b = reply->read(kJanelaDescarga);
        if (b.isEmpty()) return;
        *bytes += b.size();
        if (!parte(b)) {
            recusado = true;
            reply->abort();
            return;
        }
        // More than one piece was waiting: the next turn takes the rest.
        if (reply->bytesAvailable() > 0 && !retomar.isActive()) retomar.start();
    };
    const auto l1 = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, comecar);
    const auto l2 = QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { receber(false); });
    QObject::connect(&retomar, &QTimer::timeout, reply, [&] { receber(false); });

    co_await qCoro(reply).waitForFinished();
    espera.stop();
    retomar.stop();
    // What is left after the end (at most a window), whether the consumer is full or not.
    while (!expirou && !recusado && reply->isOpen() && reply->bytesAvailable() > 0) receber(true);
    QObject::disconnect(l1);
    QObject::disconnect(l2);

    if (expirou) {
        const auto ms = comecou ? d.entrePecas : d.primeiroByte;
        Resultado f(Falha::prazo(QStringLiteral("tempo de espera esgotado ao fim de %1 ms").arg(qint64(ms.count()))));
        co_return f;
    }
    if (!recusado) {
        // Unlike an answer read whole, a body cut short is a failure even
        // after a status arrived; only errors that are HTTP statuses are answers.
        const int erro = reply->error();
        const bool deRede = (erro > 0 && erro < 200) || (erro >= 300 && erro < 400);
        if (!comecou || deRede) {
            Resultado f(Falha::rede(reply->errorString()));
            co_return f;
        }
    }
    Resultado ok(respostaDe(reply));
    co_return ok;
}

const char* nomeDoTipo(Falha::Tipo tipo) {
    switch (tipo) {
    case Falha::Tipo::Rede: return "Rede";
    case Falha::Tipo::Prazo: return "Prazo";
    case Falha::Tipo::Estado: return "Estado";
    case Falha::Tipo::Formato: return "Formato";
    case Falha::Tipo::PrecisaLogin: return "PrecisaLogin";
    }
    return "?";
}

// The query carries the device serial and, for the login, the user name and
// password, and headers carry the key, signature and token: only the method
// and the address without its query reach the log. A failure's text may come
// from Qt and quote the whole address, so it is scrubbed too.
void registar(const QByteArray& metodo, const QUrl& url, const Resultado& r, qint64 bytes) {
    if (!r.ok()) {
        qCWarning(lcGateway).noquote() << metodo << registo::endereco(url) << "falhou:" << nomeDoTipo(r.tipo())
                                       << redacao::texto(r.erro());
        return;
    }
    qCDebug(lcGateway).noquote() << metodo << registo::endereco(url) << r->status << bytes << "bytes";
}

}  // namespace

QCoro::Task<Resultado> pedir(Pedido p) {
    const QByteArray metodo = p.metodo;
    const QUrl url = p.url;
    Resultado r = co_await trocar(std::move(p));
    qint64 bytes = 0;
    if (r.ok()) bytes = r->corpo.size();
    registar(metodo, url, r, bytes);
    co_return r;
}

QCoro::Task<Resultado> pedirEmPartes(Pedido p, std::function<void(QByteArray)> parte, std::function<bool()> cheio,
                                     std::function<bool()> parar) {
    const QByteArray metodo = p.metodo;
    const QUrl url = p.url;
    auto bytes = std::make_shared<qint64>(0);
    std::function<void(QByteArray)> contada = [bytes, parte = std::move(parte)](QByteArray b) {
        *bytes += b.size();
        parte(std::move(b));
    };
    Resultado r = co_await trocarEmPartes(std::move(p), std::move(contada), std::move(cheio), std::move(parar));
    registar(metodo, url, r, *bytes);
    co_return r;
}

QCoro::Task<Resultado> descarregar(Descarga d, std::function<bool(const Inicio&)> aoComecar,
                                   std::function<bool(const QByteArray&)> parte) {
    const QByteArray metodo = d.pedido.metodo;
    const QUrl url = d.pedido.url;
    qint64 bytes = 0;
    Resultado r = co_await trocarDescarga(std::move(d), std::move(aoComecar), std::move(parte), &bytes);
    registar(metodo, url, r, bytes);
    co_return r;
}

}  // namespace velora::http
