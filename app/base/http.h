#pragma once
// One HTTP exchange with a deadline for the whole answer and the body decoded
// by its declared charset. Failures are values: a time-out, a network error or
// bytes that are invalid in the charset all give an error text.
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
};

struct Resposta {
    int status = 0;
    QByteArray corpo;       // raw bytes as received
    QByteArray corpoUtf8;   // the body as UTF-8 (the raw bytes when already UTF-8)
    QByteArray tipo;        // Content-Type as sent
    Cabecalhos cabecalhos;
    [[nodiscard]] QString texto() const { return QString::fromUtf8(corpoUtf8); }
};

struct Resultado {
    std::optional<Resposta> resposta;
    QString erro;  // set exactly when resposta is not
    [[nodiscard]] bool ok() const { return resposta.has_value(); }
};

[[nodiscard]] QCoro::Task<Resultado> pedir(Pedido p);

// Like pedir, for bodies too large to keep whole (catalogue listings): the body
// is handed to `parte` in order, piece by piece as it arrives, as UTF-8, and the
// Resposta at the end has an empty corpo and corpoUtf8. Pieces are cut only
// between characters and hold at most about a megabyte. While `cheio` answers
// true, reading pauses and the network waits (the consumer is behind). A failure
// (time-out, network, invalid bytes) may come after some pieces were given; the
// caller drops them then.
[[nodiscard]] QCoro::Task<Resultado> pedirEmPartes(Pedido p, std::function<void(QByteArray)> parte,
                                                    std::function<bool()> cheio = {});

// Decodes a body by the charset of its Content-Type: application/json without
// one is UTF-8, anything else without one is Latin-1. Gives nothing when the
// bytes are invalid in that charset or the charset is unknown.
[[nodiscard]] std::optional<QByteArray> paraUtf8(const QByteArray& corpo, const QByteArray& tipo);

}  // namespace velora::http
