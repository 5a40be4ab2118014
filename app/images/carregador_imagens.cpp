#include "carregador_imagens.h"

#include "base/prioridade.h"
#include "base/rede.h"
#include "base/registo.h"
#include "descodificacao.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <map>

namespace velora {
namespace {

Q_LOGGING_CATEGORY(lcImagens, "velora.imagens")

// Decoding is CPU work that must not take the cores from the interface and the
// media engine: two workers, whatever the machine.
QThreadPool& descodificadores() {
    static QThreadPool pool;
    static const bool pronto = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(pronto);
    return pool;
}

// The local path of a key, or nothing when it names no local file.
std::optional<QString> caminhoLocal(const QString& chave) {
    if (chave.startsWith(QLatin1String("file:"))) return QUrl(chave).toLocalFile();
    if (chave.startsWith(QLatin1String("qrc:"))) return QLatin1Char(':') + QUrl(chave).path();
    return std::nullopt;
}

QMutex s_trincoLocais;
QSet<QString> s_locais;  // keys of the local images the app may read

}  // namespace

void CarregadorImagens::permitirLocal(const QString& endereco) {
    QMutexLocker trinco(&s_trincoLocais);
    s_locais.insert(chave(endereco));
}

void CarregadorImagens::reporPermissoes() {
    QMutexLocker trinco(&s_trincoLocais);
    s_locais.clear();
}

bool CarregadorImagens::localPermitido(const QString& c) {
    QMutexLocker trinco(&s_trincoLocais);
    return s_locais.contains(c);
}

// ---- PedidoImagem ----------------------------------------------------------------

PedidoImagem::PedidoImagem(QString e, int l) : endereco(std::move(e)), largura(l) {}

void PedidoImagem::avisar(QObject* destino, std::function<void()> aviso) {
    QMutexLocker trinco(&m_mutex);
    m_destino = destino;
    m_aviso = std::move(aviso);
    if (m_concluido) enviarAviso();
}

void PedidoImagem::desligar() {
    QMutexLocker trinco(&m_mutex);
    m_destino = nullptr;
    m_aviso = nullptr;
}

void PedidoImagem::enviarAviso() {
    // Queued, in the waiter's thread: it may be waiting inside a call of its
    // own that must return first, and an object deleted before the call runs
    // simply never gets it (desligar runs first in its destructor).
    if (m_destino && m_aviso) QMetaObject::invokeMethod(m_destino, m_aviso, Qt::QueuedConnection);
}

void PedidoImagem::concluir(const QImage& imagem, const QString& erro) {
    QMutexLocker trinco(&m_mutex);
    if (m_concluido) return;
    m_concluido = true;
    m_imagem = imagem;
    m_erro = erro;
    enviarAviso();
}

bool PedidoImagem::cancelar() {
    QMutexLocker trinco(&m_mutex);
    if (m_concluido) return false;
    m_cancelado = true;
    m_concluido = true;
    m_erro = CarregadorImagens::kCancelado;
    enviarAviso();
    return true;
}

bool PedidoImagem::concluido() const {
    QMutexLocker trinco(&m_mutex);
    return m_concluido;
}

bool PedidoImagem::cancelado() const {
    QMutexLocker trinco(&m_mutex);
    return m_cancelado;
}

QImage PedidoImagem::imagem() const {
    QMutexLocker trinco(&m_mutex);
    return m_imagem;
}

QString PedidoImagem::erro() const {
    QMutexLocker trinco(&m_mutex);
    return m_erro;
}

// ---- CarregadorImagens -----------------------------------------------------------

struct CarregadorImagens::Transferencia {
    QString endereco;
    std::vector<std::shared_ptr<PedidoImagem>> pedidos;
    QNetworkReply* resposta = nullptr;
    QByteArray corpo;
    bool grande = false;
};

CarregadorImagens::CarregadorImagens(QString pastaDisco, QObject* parent)
    : QObject(parent), m_pastaDisco(std::move(pastaDisco)), m_memoria(std::make_shared<ImagensDescodificadas>()) {}

CarregadorImagens::~CarregadorImagens() { terminarTudo(); }

QString CarregadorImagens::chave(const QString& endereco) {
    const QString e = endereco.trimmed();
    if (e.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(QDir::cleanPath(e)).toString();
    if (e.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString caminho = QUrl(e).toLocalFile();
        if (!caminho.isEmpty()) return QUrl::fromLocalFile(QDir::cleanPath(caminho)).toString();
    }
    if (e.startsWith(QLatin1String(":/"))) return QStringLiteral("qrc") + e;
    return e;
}

QNetworkAccessManager* CarregadorImagens::gestor() {
    if (m_gestor) return m_gestor;
    Rede fabrica;
    m_gestor = fabrica.create(this);
    if (!m_pastaDisco.isEmpty()) {
        m_disco = new QNetworkDiskCache(m_gestor);
        m_disco->setCacheDirectory(m_pastaDisco);
        m_disco->setMaximumCacheSize(kMaximoDisco);
        m_gestor->setCache(m_disco);
    }
    return m_gestor;
}

void CarregadorImagens::pedir(const std::shared_ptr<PedidoImagem>& pedido) {
    // A decoded image needs no trip to the loader's thread.
    if (auto imagem = m_memoria->procurar(pedido->endereco, pedido->largura)) {
        pedido->concluir(*imagem, QString());
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, pedido] { iniciar(pedido); }, Qt::QueuedConnection);
}

void CarregadorImagens::cancelar(const std::shared_ptr<PedidoImagem>& pedido) {
    if (!pedido->cancelar()) return;
    QMetaObject::invokeMethod(
        this, [this, pedido] { largar(pedido); }, Qt::QueuedConnection);
}

void CarregadorImagens::esquecer(const QString& endereco) { m_memoria->esquecer(chave(endereco)); }

void CarregadorImagens::iniciar(const std::shared_ptr<PedidoImagem>& pedido) {
    if (pedido->concluido()) return;  // cancelled on its way here
    // Decoded while this request waited for its turn (another width's twin).
    if (auto imagem = m_memoria->procurar(pedido->endereco, pedido->largura)) {
        pedido->concluir(*imagem, QString());
        return;
    }
    if (const auto caminho = caminhoLocal(pedido->endereco)) {
        if (!localPermitido(pedido->endereco)) {
            pedido->concluir(QImage(), kEnderecoInvalido);
            return;
        }
        descodificarLocal(*caminho, pedido);
        return;
    }
    const QUrl url(pedido->endereco);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("https") && esquema != QLatin1String("http"))) {
        pedido->concluir(QImage(), kEnderecoInvalido);
        return;
    }
    auto& t = m_transferencias[pedido->endereco];
    if (!t) {
        t = std::make_shared<Transferencia>();
        t->endereco = pedido->endereco;
    }
    t->pedidos.push_back(pedido);
    if (!t->resposta) {
        // Asked again: it is among the newest now.
        m_fila.erase(std::remove(m_fila.begin(), m_fila.end(), t.get()), m_fila.end());
        m_fila.push_back(t.get());
        avancar();
    }
}

void CarregadorImagens::largar(const std::shared_ptr<PedidoImagem>& pedido) {
    const auto it = m_transferencias.constFind(pedido->endereco);
    if (it == m_transferencias.cend()) return;
    Transferencia* t = it.value().get();
    auto& pedidos = t->pedidos;
    pedidos.erase(std::remove(pedidos.begin(), pedidos.end(), pedido), pedidos.end());
    // Someone else still waits for the same address.
    if (std::any_of(pedidos.begin(), pedidos.end(), [](const auto& p) { return !p->concluido(); })) return;
    if (t->resposta) {
        // Ends in terminar, which the abort calls at once.
        t->resposta->abort();
        return;
    }
    m_fila.erase(std::remove(m_fila.begin(), m_fila.end(), t), m_fila.end());
    m_transferencias.erase(it);
}

void CarregadorImagens::avancar() {
    while (m_ativas < kMaximoTransferencias && !m_fila.empty()) {
        Transferencia* t = m_fila.back();
        m_fila.pop_back();
        // Its callers may have gone while their cancel is still on its way here.
        const auto& ps = t->pedidos;
        if (std::all_of(ps.begin(), ps.end(), [](const auto& p) { return p->concluido(); })) {
            m_transferencias.remove(t->endereco);
            continue;
        }
        enviar(t);
    }
}

void CarregadorImagens::enviar(Transferencia* t) {
    QNetworkRequest req{QUrl(t->endereco)};
    req.setSslConfiguration(Rede::configuracaoSsl());
    // Images carry no credentials, so they may follow redirects to other hosts.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    // Fresh answers come from the disk cache; stale ones are revalidated
    // (If-None-Match / If-Modified-Since) and a 304 is served from the cache.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Image formats are compressed already; asking for no transfer encoding
    // also keeps Qt from inflating a body past its bound before we count it.
    req.setRawHeader("Accept-Encoding", "identity");
    req.setTransferTimeout(int(kInatividade.count()));

    QNetworkReply* r = gestor()->get(req);
    t->resposta = r;
    ++m_ativas;
    connect(r, &QNetworkReply::metaDataChanged, this, [t, r] {
        bool ok = false;
        const qint64 declarado = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declarado > descodificacao::kMaximoCorpo) {
            t->grande = true;
            r->abort();
        }
    });
    connect(r, &QNetworkReply::readyRead, this, [t, r] {
        if (t->grande) return;
        t->corpo += r->readAll();
        if (t->corpo.size() > descodificacao::kMaximoCorpo) {
            t->grande = true;
            t->corpo.clear();
            r->abort();
        }
    });
    connect(r, &QNetworkReply::finished, this, [this, t] { terminar(t); });
}

void CarregadorImagens::terminar(Transferencia* t) {
    QNetworkReply* r = t->resposta;
    r->disconnect(this);
    r->deleteLater();
    --m_ativas;
    // Keeps it alive for the rest of this function.
    const std::shared_ptr<Transferencia> dono = m_transferencias.take(t->endereco);

    // A status of its own tells more than Qt's text for it (a 404 is "not found").
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString erro;
    if (t->grande) erro = descodificacao::kDemasiadoGrande;
    else if (status != 0 && (status < 200 || status > 299)) erro = QStringLiteral("estado HTTP %1").arg(status);
    else if (r->error() != QNetworkReply::NoError) erro = r->errorString();
    else t->corpo += r->readAll();
    const auto& ps = t->pedidos;
    const bool querida = std::any_of(ps.begin(), ps.end(), [](const auto& p) { return !p->concluido(); });
    if (!erro.isEmpty()) {
        if (querida) qCDebug(lcImagens) << "imagem falhou:" << registo::endereco(QUrl(t->endereco)) << erro;
        for (const auto& p : t->pedidos) p->concluir(QImage(), erro);
    } else {
        descodificarCorpo(t->corpo, std::move(t->pedidos));
    }
    avancar();
}

void CarregadorImagens::descodificarCorpo(const QByteArray& corpo, std::vector<std::shared_ptr<PedidoImagem>> pedidos) {
    // One decode per width, for every request that asked for it.
    std::map<int, std::vector<std::shared_ptr<PedidoImagem>>> porLargura;
    for (auto& p : pedidos)
        if (!p->concluido()) porLargura[p->largura].push_back(std::move(p));
    for (auto& [largura, grupo] : porLargura) {
        descodificadores().start([memoria = m_memoria, corpo, largura = largura, grupo = std::move(grupo)] {
            fioDeFundo();
            if (std::all_of(grupo.begin(), grupo.end(), [](const auto& p) { return p->concluido(); })) return;
            QBuffer fonte;
            fonte.setData(corpo);
            fonte.open(QIODevice::ReadOnly);
            const auto r = descodificacao::descodificar(&fonte, largura);
            if (r.ok()) memoria->guardar(grupo.front()->endereco, largura, r.valor());
            for (const auto& p : grupo) {
                if (r.ok()) p->concluir(r.valor(), QString());
                else p->concluir(QImage(), r.erro());
            }
        });
    }
}

void CarregadorImagens::descodificarLocal(const QString& caminho, const std::shared_ptr<PedidoImagem>& pedido) {
    descodificadores().start([memoria = m_memoria, caminho, pedido] {
        fioDeFundo();
        if (pedido->concluido()) return;
        const auto r = descodificacao::descodificarFicheiro(caminho, pedido->largura);
        if (!r.ok()) {
            pedido->concluir(QImage(), r.erro());
            return;
        }
        memoria->guardar(pedido->endereco, pedido->largura, r.valor());
        pedido->concluir(r.valor(), QString());
    });
}

void CarregadorImagens::terminarTudo() {
    const auto todas = m_transferencias.values();
    m_transferencias.clear();
    m_fila.clear();
    for (const auto& t : todas) {
        for (const auto& p : t->pedidos) p->cancelar();
        if (t->resposta) {
            t->resposta->disconnect(this);
            t->resposta->abort();
            t->resposta->deleteLater();
        }
    }
    m_ativas = 0;
}

void CarregadorImagens::reiniciar(const QString& pastaDisco) {
    terminarTudo();
    m_memoria->limpar();
    m_pastaDisco = pastaDisco;
    // A new manager, made on the next request, with the new folder and none of
    // the old one's kept-alive connections.
    delete m_gestor;
    m_gestor = nullptr;
    m_disco = nullptr;
}

}  // namespace velora
