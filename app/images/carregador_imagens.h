#pragma once
// Fetches and decodes the app's images: network addresses through a manager
// made by the one network factory (Rede: standard certificate checks for every
// host, redirects allowed, none of the gateway's credentials), with an HTTP disk
// cache that honours the server's cache headers; local files (file:// and
// absolute paths) read directly, only those the app named (permitirLocal). Decoding happens on worker threads at the
// width asked for, and every decoded image goes into one bounded memory
// (ImagensDescodificadas), keyed by (address, width).
//
// Downloads are bounded: at most kMaximoTransferencias at a time, the newest
// request first, so the rows the viewer is looking at now win over the rows
// flicked past. A request whose caller went away is dropped: queued, it is
// never sent; running, its download is aborted unless someone else waits for
// the same address.
#include "imagens_descodificadas.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace velora {

// One request for one image, shared between whoever waits for it (any thread)
// and the loader. It ends once: with an image, or with an error text.
class PedidoImagem {
public:
    PedidoImagem(QString endereco, int largura);

    const QString endereco;  // as CarregadorImagens::chave gives it
    const int largura;       // asked for; 0 or less: the natural width

    // `aviso` runs in `destino`'s thread, queued, when the request ends (also
    // when it had already ended), unless destino is gone by then.
    void avisar(QObject* destino, std::function<void()> aviso);
    // The waiter is going away: nobody is told from now on.
    void desligar();
    // The first ending wins; later ones are ignored.
    void concluir(const QImage& imagem, const QString& erro);
    // Ends it as cancelled; false when it had already ended.
    bool cancelar();

    [[nodiscard]] bool concluido() const;
    [[nodiscard]] bool cancelado() const;
    [[nodiscard]] QImage imagem() const;
    [[nodiscard]] QString erro() const;

private:
    void enviarAviso();  // with m_mutex held

    mutable QMutex m_mutex;
    QImage m_imagem;
    QString m_erro;
    bool m_concluido = false;
    bool m_cancelado = false;
    QObject* m_destino = nullptr;
    std::function<void()> m_aviso;
};

class CarregadorImagens : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaximoTransferencias = 6;
    static constexpr qint64 kMaximoDisco = 200LL << 20;
    // A download that receives nothing for this long fails (a stalled host must
    // not hold one of the few download slots).
    static constexpr std::chrono::milliseconds kInatividade{30000};

    inline static const QString kCancelado = QStringLiteral("cancelado");
    inline static const QString kEnderecoInvalido = QStringLiteral("endereço de imagem inválido");

    // pastaDisco: the HTTP cache's folder (created when first written);
    // empty: no disk cache. The loader works in the thread it lives in.
    explicit CarregadorImagens(QString pastaDisco, QObject* parent = nullptr);
    ~CarregadorImagens() override;

    // The key an address is kept under: local files as file:// addresses
    // (a plain absolute path and its file:// address are the same image),
    // resources as qrc:, anything else as given, trimmed.
    [[nodiscard]] static QString chave(const QString& endereco);

    // Local images are read only when named here first (the app's own files,
    // such as the stored brand logo): an address from the gateway that names
    // a local file or a resource is refused like any address that is not
    // http(s). Any thread; the permission lasts for the process (or until
    // reporPermissoes, for tests).
    static void permitirLocal(const QString& endereco);
    static void reporPermissoes();
    [[nodiscard]] static bool localPermitido(const QString& chave);

    // Any thread. A request for an image already decoded ends at once;
    // anything else is fetched and decoded.
    void pedir(const std::shared_ptr<PedidoImagem>& pedido);
    // Any thread. The caller no longer wants it: it ends as cancelled now, and
    // its download is dropped when no other request waits for it.
    void cancelar(const std::shared_ptr<PedidoImagem>& pedido);
    // Any thread. Drops every decoded width of one address.
    void esquecer(const QString& endereco);

    [[nodiscard]] ImagensDescodificadas& memoria() { return *m_memoria; }

    // In the loader's thread: every request ends (cancelled), the memory is
    // emptied and the disk cache moves to `pastaDisco` (tests).
    void reiniciar(const QString& pastaDisco);

    // In the loader's thread: downloads running and waiting.
    [[nodiscard]] int transferencias() const { return m_ativas; }
    [[nodiscard]] int emFila() const { return int(m_fila.size()); }

private:
    struct Transferencia;

    void iniciar(const std::shared_ptr<PedidoImagem>& pedido);
    void largar(const std::shared_ptr<PedidoImagem>& pedido);
    void avancar();
    void enviar(Transferencia* t);
    void terminar(Transferencia* t);
    void descodificarCorpo(const QByteArray& corpo, std::vector<std::shared_ptr<PedidoImagem>> pedidos);
    void descodificarLocal(const QString& caminho, const std::shared_ptr<PedidoImagem>& pedido);
    void terminarTudo();
    QNetworkAccessManager* gestor();

    QString m_pastaDisco;
    QNetworkAccessManager* m_gestor = nullptr;
    QNetworkDiskCache* m_disco = nullptr;
    std::shared_ptr<ImagensDescodificadas> m_memoria;
    QHash<QString, std::shared_ptr<Transferencia>> m_transferencias;  // by address
    std::deque<Transferencia*> m_fila;                                // oldest first
    int m_ativas = 0;
};

}  // namespace velora
