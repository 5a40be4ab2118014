#pragma once
// One HTTP exchange with a deadline for the whole answer, a bound on the size
// of its body, and the body decoded by its declared charset. Failures are
// values (Resultado): a time-out is Prazo; a network or TLS error, a refused
// redirect or a body over its bound are Rede; bytes that are invalid in the
// charset are Formato.
//
// Every exchange is logged under velora.gateway: a failure as a warning, an
// answer at debug level. Only the method and the address without its query
// are logged (registo::endereco), never headers or bodies.
#include "base/cancelamento.h"
#include "base/resultado.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace velora::http {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct Pedido {
    QByteArray metodo = "GET";
    QUrl url;
    Cabecalhos cabecalhos;
    std::optional<QByteArray> corpo;  // sent as is; set Content-Type in cabecalhos
    std::chrono::milliseconds prazo{20000};
    // The most bytes the body may have. An answer that declares more, or sends
    // more, is cut off there and the request fails: a hostile or broken server
    // must not be able to fill our memory before the deadline ends it. Each
    // gateway request sets the bound of its kind; this default is a ceiling
    // for any answer that is read whole.
    qint64 limite = 8 << 20;
    // Gateway requests carry the key, the signature and the session token, and
    // a redirect would hand them to whatever host its Location names (and make
    // that host's answer pass for the gateway's). So none is followed unless a
    // request asks for it: a 3xx answer fails the request. Only requests that
    // carry no credentials may set this.
    bool seguirRedirecionamentos = false;
    // Cancelling aborts the exchange; it then fails like a network failure.
    Cancelamento cancelamento;
};

struct Resposta {
    int status = 0;
    QByteArray corpo;      // raw bytes as received
    QByteArray corpoUtf8;  // the body as UTF-8 (the raw bytes when already UTF-8)
    QByteArray tipo;       // Content-Type as sent
    Cabecalhos cabecalhos;
    [[nodiscard]] QString texto() const { return QString::fromUtf8(corpoUtf8); }
};

// What pedir and pedirEmPartes give: the answer, whatever its status, or the
// failure of the exchange.
using Resultado = velora::Resultado<Resposta>;

// Texts of the failures that callers may show or compare.
inline const QString kRedirecionamentoRecusado = QStringLiteral("redirecionamento recusado para outro endereço");
inline const QString kRespostaGrande = QStringLiteral("resposta demasiado grande");

[[nodiscard]] QCoro::Task<Resultado> pedir(Pedido p);

// Like pedir, for bodies too large to keep whole (catalogue listings): the body
// is handed to `parte` in order, piece by piece as it arrives, as UTF-8, and the
// Resposta at the end has an empty corpo and corpoUtf8. Pieces are cut only
// between characters and hold at most about a megabyte. While `cheio` answers
// true, reading pauses and the network waits (the consumer is behind). A failure
// (time-out, network, invalid bytes) may come after some pieces were given; the
// caller drops them then. Bodies in UTF-8 pass through unbounded: the consumer
// bounds what it keeps (a listing bounds its elements). A body in another
// charset is decoded whole at the end, so it counts against Pedido::limite.
// When `parar` answers true (the consumer has refused the body), the rest is
// not fetched and the request fails (Rede).
[[nodiscard]] QCoro::Task<Resultado> pedirEmPartes(Pedido p, std::function<void(QByteArray)> parte,
                                                   std::function<bool()> cheio = {}, std::function<bool()> parar = {});

// A binary body too large to keep, handed over as it arrives (the updater's
// installer). No charset and no bound of its own: the consumer bounds it. Two
// time limits replace the whole-answer deadline: `primeiroByte` for the answer
// to begin (its status and headers), `entrePecas` for every wait for more of
// the body. Pedido::prazo and Pedido::limite are not used.
struct Descarga {
    Pedido pedido;
    std::chrono::milliseconds primeiroByte{30000};
    std::chrono::milliseconds entrePecas{600000};
    // While this answers true (the consumer is behind, e.g. its disk), nothing
    // is read and the network waits; the time without a piece still counts.
    std::function<bool()> cheio;
};
// How the answer began: its status and declared length (-1 when it declares none).
struct Inicio {
    int status = 0;
    qint64 comprimento = -1;
};
// `aoComecar` sees how the answer began before any byte of the body and may
// refuse the body (false); `parte` gets the body's pieces in order (at most
// 256 KiB each, so that taking one is quick on the interface thread) and may refuse the rest (false). Refusing aborts
// the exchange, and the result is then the answer as it began, not a failure: the caller knows why it refused. A
// redirect is never followed; it reaches `aoComecar` as its status. Failures: Prazo for either limit, Rede for a
// network error, also one that cuts the body short.
[[nodiscard]] QCoro::Task<Resultado> descarregar(Descarga d, std::function<bool(const Inicio&)> aoComecar,
                                                 std::function<bool(const QByteArray&)> parte);

// Decodes a body by the charset of its Content-Type: application/json without
// one is UTF-8, anything else without one is Latin-1. Gives nothing when the
// bytes are invalid in that charset or the charset is unknown.
[[nodiscard]] std::optional<QByteArray> paraUtf8(const QByteArray& corpo, const QByteArray& tipo);

}  // namespace velora::http
