#pragma once
// A request as the simulator received it, and an answer it may give.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velora::sim {

struct Pedido {
    QString metodo;                             // "GET", "POST", ...
    QString caminho;                            // path exactly as in the request line (still percent-encoded)
    QString query;                              // query exactly as in the request line, without "?"; empty when none
    QList<QPair<QString, QString>> cabecalhos;  // header name and value
    QByteArray corpo;
    QString origem;          // the client's address
    bool peloTunel = false;  // it came through the VPN tunnel's exit (see tunel.h)

    // The first header of that name (names compare without regard to case), or empty text.
    [[nodiscard]] QString cabecalho(const QString& nome) const;
    // Query parameters decoded as a form: "+" is a space, %XX a byte, the bytes UTF-8.
    [[nodiscard]] QList<QPair<QString, QString>> parametros() const;
    // The first parameter of that name, decoded, or empty text.
    [[nodiscard]] QString parametro(const QString& nome) const;
    [[nodiscard]] bool temParametro(const QString& nome) const;
    // What was signed: the path, then "?" and the query when there is one.
    [[nodiscard]] QString alvo() const { return query.isEmpty() ? caminho : caminho + u'?' + query; }
};

struct Resposta {
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/json";  // Content-Type, charset included when wanted; empty sends none
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    int atrasoMs = 0;             // wait this long before answering (cut short when the simulator stops)
    bool nuncaResponder = false;  // hold the connection without answering until the simulator stops
    bool verificar = true;        // for scripted answers: run the key, signature and token checks first
    // Hostile answers, sent without ever being held whole: a body of this many
    // bytes (declared in Content-Length) made by repeating `corpo` (a space when
    // empty) ...
    qint64 corpoGerado = 0;
    // ... or a chunked body repeating `corpo` that never ends (until the client
    // goes away or the simulator stops).
    bool semFim = false;
    // Media bodies. A whole file (usually bytes over a mapping the simulator
    // keeps), sent as a Range request asks: 206 with the slice, or 416.
    bool intervalos = false;
    // A stream without end, made piece by piece: given how many bytes went
    // before, the next bytes; an empty piece ends it.
    std::function<QByteArray(qint64 enviados)> pecas;
    // Its pace, as a live source has: `avancoBytes` at once, then this many bytes
    // a second (0: as fast as the client reads).
    double bytesPorSegundo = 0;
    qint64 avancoBytes = 0;
    // Headers, then no byte at all until the client goes away or the simulator stops.
    bool parado = false;
    // A file on disk, read as it is sent (never held whole): declared in
    // Content-Length, or chunked without a declared length when `semComprimento`.
    QString ficheiro;
    bool semComprimento = false;

    [[nodiscard]] static Resposta json(int status, const QByteArray& corpo);
    // A redirect to `para` (another simulator is another origin).
    [[nodiscard]] static Resposta redirecao(const QString& para, int status = 302);
    [[nodiscard]] static Resposta erro(int status, const QString& mensagem);
};

// Decodes one query component as a form value ("+" is a space).
[[nodiscard]] QString decodificarComponente(QByteArrayView bruto);

}  // namespace velora::sim
