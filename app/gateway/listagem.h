#pragma once
// Reading of catalogue listings: a JSON array of objects that can hold 150 000
// films (some 50 MB). The body is read in pieces as it arrives, on a worker
// thread, and never kept whole: each complete element is parsed with simdjson
// in batches of about a megabyte and turned into an item, and the bytes are
// dropped. Values are read by the same lenient rules as json_leniente.h (text
// forms, alternative keys, defaults only for absent or null keys), so the result
// equals what XtItem::fromJson / XtCat::fromJson give for the same element.
//
// Strictness is that of Qt's JSON reader: when simdjson refuses a batch (a lone
// surrogate escape, a number beyond 64 bits, "1."), the batch is read again
// with QJsonDocument, and only what Qt refuses too fails the listing.
#include "models/xt_item.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace velora {

struct ResultadoListagem {
    QList<XtItem> itens;      // for Forma::Itens
    QList<XtCat> categorias;  // for Forma::Categorias
    QString erro;             // empty when the listing was read
    [[nodiscard]] bool ok() const { return erro.isEmpty(); }
};

// Reads one listing from pieces split anywhere. Single-threaded; not reusable.
//
// A listing is never kept whole, so it is bounded by what is kept instead: the
// number of elements and the size of one element. The largest catalogue known
// lists 150 000 films of about 350 bytes each; a million elements leaves a wide
// margin while the items of a hostile listing stay near 150 MB; 4 MiB per
// element is ten thousand times a real one and still small to hold (one
// element, or a body that is not a list, is the most the reader ever holds). Past either bound the
// listing fails like a malformed body.
class LeitorListagem {
public:
    enum class Forma { Itens, Categorias };
    static constexpr qsizetype kMaximoElementos = 1'000'000;
    static constexpr qsizetype kMaximoElemento = 4 << 20;  // bytes

    LeitorListagem(Forma forma, QString kind);
    ~LeitorListagem();
    LeitorListagem(const LeitorListagem&) = delete;
    LeitorListagem& operator=(const LeitorListagem&) = delete;

    // The next bytes of the body. False once the body is known to be bad; the
    // rest need not be given.
    bool acrescentar(QByteArrayView parte);
    // The end of the body; gives the result. A body that is valid JSON but not
    // a list gives an empty list; one that is not JSON, or a list holding
    // something other than objects, gives an error.
    [[nodiscard]] ResultadoListagem terminar();

    // Whole bytes at once.
    [[nodiscard]] static ResultadoListagem ler(Forma forma, const QString& kind, QByteArrayView corpo);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A LeitorListagem fed from the user-interface thread and run on a worker
// thread: pieces are queued as they arrive, and a worker task drains the queue
// whenever enough has gathered. Nothing on the calling thread waits for parsing.
class LeituraEmFundo {
public:
    LeituraEmFundo(LeitorListagem::Forma forma, QString kind);
    ~LeituraEmFundo();  // cancels a reading that was not finished
    LeituraEmFundo(const LeituraEmFundo&) = delete;
    LeituraEmFundo& operator=(const LeituraEmFundo&) = delete;

    void acrescentar(QByteArray parte);
    // The worker is behind: the caller should wait before giving more.
    [[nodiscard]] bool cheia() const;
    // No more pieces; the future gives the result once the queue is drained.
    [[nodiscard]] QFuture<ResultadoListagem> terminar();
    // Drops what is queued; the worker stops at its next piece.
    void cancelar();
    // The same, callable after this object is gone (then it does nothing).
    [[nodiscard]] std::function<void()> cancelador() const;
    // The reader has refused the body: the rest need not be fetched.
    [[nodiscard]] bool recusada() const;

    // The process is ending (its event loop has stopped): every reading still
    // open is given up, this waits for the workers to let go of theirs, and a
    // reading ended later gives its empty result at once. A coroutine waiting
    // for a result is then resumed by the event its future has posted, not
    // left suspended with the process.
    static void encerrarTodas();

private:
    struct Estado;
    static void cancelarEstado(Estado& e);
    std::shared_ptr<Estado> d;
};

}  // namespace velora
