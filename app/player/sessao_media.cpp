#include "sessao_media.h"

#include "base/app_paths.h"
#include "base/em_fundo.h"
#include "base/espera_sinal.h"
#include "base/reinicio.h"
#include "gateway/gateway.h"
#include "images/cache_imagens.h"
#include "images/carregador_imagens.h"
#include "player_screen_state.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace velora {
namespace {

QList<QPointer<PublicacaoMedia>> s_abertos;  // in the order they opened
SessaoMedia::Direto s_direto;
const void* s_donoDireto = nullptr;
bool s_agendado = false;

[[maybe_unused]] const bool repostos = Reinicio::registar([] {
    s_direto = {};
    s_donoDireto = nullptr;
});

PublicacaoMedia* atual() {
    s_abertos.removeAll(nullptr);
    return s_abertos.isEmpty() ? nullptr : s_abertos.last().data();
}

// At most one publication per turn of the event loop, of whichever player is
// current then: a channel switch closes one preview and opens the next, and
// the desktop should see the new one, not a moment of nothing between them.
void agendar() {
    if (std::exchange(s_agendado, true)) return;
    QTimer::singleShot(0, [] {
        s_agendado = false;
        PublicacaoMedia* p = atual();
        ControlosMedia::publicar(p ? QVariant(p->publicar()) : QVariant());
    });
}

// Tells when one image request ends.
class Aviso : public QObject {
    Q_OBJECT
signals:
    void chegou();
};

QString pastaCapas() { return AppPaths::cache() + QStringLiteral("/capas"); }

// Written whole (a reader never sees half a file), then only the newest files
// are kept.
bool gravarCapa(const QImage& imagem, const QString& caminho) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || !imagem.save(&f, "PNG") || !f.commit()) return false;
    const QFileInfoList todas = QDir(pastaCapas()).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Time);
    for (qsizetype i = SessaoMedia::kMaximoCapas; i < todas.size(); ++i) QFile::remove(todas[i].filePath());
    return true;
}

}  // namespace

// ---- SessaoMedia ----

void SessaoMedia::registarDireto(Direto direto, const void* dono) {
    s_direto = std::move(direto);
    s_donoDireto = dono;
    agendar();
}

void SessaoMedia::removerDireto(const void* dono) {
    if (s_donoDireto != dono) return;
    s_direto = {};
    s_donoDireto = nullptr;
    agendar();
}

bool SessaoMedia::diretoRegistado() { return s_donoDireto && s_direto.mover; }

void SessaoMedia::tratar(const ControlosMedia::Comando& comando) {
    if (PublicacaoMedia* p = atual()) p->tratar(comando);
}

QCoro::Task<QString> SessaoMedia::capaLocal(QString endereco) {
    endereco = endereco.trimmed();
    if (endereco.isEmpty()) co_return QString();
    const QString chave = CarregadorImagens::chave(endereco);
    const QByteArray nome = QCryptographicHash::hash(chave.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString caminho = pastaCapas() + QLatin1Char('/') + QString::fromLatin1(nome) + QStringLiteral(".png");

    // The loader refuses anything that is not http(s) (or a local image the
    // app itself named), bounds what it downloads and decodes it: what
    // reaches the file is pixels, whatever the address served.
    auto pedido = std::make_shared<PedidoImagem>(chave, kLarguraCapa);
    auto aviso = std::make_unique<Aviso>();
    Aviso* a = aviso.get();
    pedido->avisar(a, [a] { emit a->chegou(); });
    CacheImagens::carregador()->pedir(pedido);
    if (!pedido->concluido()) co_await esperarSinal(a, &Aviso::chegou);
    const QImage imagem = pedido->imagem();
    if (imagem.isNull()) co_return QString();
    QFuture<bool> gravacao = emFundo([imagem, caminho] { return gravarCapa(imagem, caminho); });
    const bool gravada = co_await gravacao;
    if (!gravada) co_return QString();
    co_return caminho;
}

// ---- PublicacaoMedia ----

PublicacaoMedia::PublicacaoMedia(PlayerScreenState* ecra) : QObject(ecra), m_ecra(ecra) {
    static qint64 faixas = 0;
    m_faixa = ++faixas;
    Leitor* p = ecra->player();
    for (auto sinal : {&Leitor::pausaChanged, &Leitor::ociosoChanged, &Leitor::duracaoChanged, &Leitor::volumeChanged})
        connect(p, sinal, this, &PublicacaoMedia::mudou);
    connect(p, &Leitor::posicaoChanged, this, &PublicacaoMedia::posicaoMudou);
    // QML sets the screen's bound arguments (the stage's channel, its logo)
    // only after the screen has started: they are followed, not read once.
    connect(ecra, &PlayerScreenState::argumentosChanged, this, &PublicacaoMedia::argumentosMudaram);
    // The programme on air changes while the channel plays; the gateway
    // client keeps it while it is on air, so asking again costs nothing
    // until it ends.
    m_programaTimer.setInterval(std::chrono::seconds(30));
    connect(&m_programaTimer, &QTimer::timeout, this, [this] { buscarPrograma(); });
    s_abertos.append(this);
    ControlosMedia::escutar(&SessaoMedia::tratar);
    m_desdePublicacao.start();
    argumentosMudaram();
}

PublicacaoMedia::~PublicacaoMedia() {
    s_abertos.removeAll(this);
    agendar();
}

void PublicacaoMedia::argumentosMudaram() {
    if (m_ecra->capa() != m_capaPedida) {
        m_capaPedida = m_ecra->capa();
        m_capa.clear();
        buscarCapa();
    }
    const QString canal = m_ecra->live() ? m_ecra->canal() : QString();
    if (canal != m_canal) {
        m_canal = canal;
        m_programa.clear();
        m_programaTimer.stop();
        if (!canal.isEmpty()) {
            m_programaTimer.start();
            buscarPrograma();
        }
    }
    mudou();  // the title, too, may be new
}

void PublicacaoMedia::mudou() {
    if (atual() == this) agendar();
}

void PublicacaoMedia::posicaoMudou() {
    if (m_ecra->live() || atual() != this) return;
    const Leitor* p = m_ecra->player();
    const qint64 esperada = m_posicaoPublicada + (m_aTocarPublicado ? m_desdePublicacao.elapsed() : 0);
    if (std::abs(p->posicaoMs() - esperada) <= kSaltoMs) return;
    m_saltou = true;
    mudou();
}

QVariantMap PublicacaoMedia::estado() const {
    const Leitor* p = m_ecra->player();
    const bool aTocar = p->valido() && !p->pausa() && !p->ocioso();
    QString estado = QStringLiteral("stopped");
    if (p->pausa()) estado = QStringLiteral("paused");
    else if (aTocar) estado = QStringLiteral("playing");
    QVariantMap m{{QStringLiteral("status"), estado},
                  {QStringLiteral("track"), QVariant::fromValue<qint64>(m_faixa)},
                  {QStringLiteral("title"), m_ecra->titulo()},
                  {QStringLiteral("volume"), QVariant::fromValue<qint64>(qRound64(p->volume()))},
                  {QStringLiteral("canZap"), m_ecra->embutido() && SessaoMedia::diretoRegistado()}};
    if (!m_programa.isEmpty()) m.insert(QStringLiteral("programme"), m_programa);
    if (!m_capa.isEmpty()) m.insert(QStringLiteral("art"), m_capa);
    if (!m_ecra->live() && p->duracaoMs() > 0) {
        m.insert(QStringLiteral("lengthMs"), QVariant::fromValue<qint64>(p->duracaoMs()));
        m.insert(QStringLiteral("positionMs"), QVariant::fromValue<qint64>(p->posicaoMs()));
        m.insert(QStringLiteral("canSeek"), true);
    }
    return m;
}

QVariantMap PublicacaoMedia::publicar() {
    QVariantMap m = estado();
    if (std::exchange(m_saltou, false)) m.insert(QStringLiteral("seeked"), true);
    const Leitor* p = m_ecra->player();
    m_posicaoPublicada = p->posicaoMs();
    m_aTocarPublicado = m.value(QStringLiteral("status")) == QLatin1String("playing");
    m_desdePublicacao.restart();
    return m;
}

void PublicacaoMedia::tratar(const ControlosMedia::Comando& c) {
    Leitor* p = m_ecra->player();
    const QString& n = c.nome;
    if (n == QLatin1String("play")) p->setPausa(false);
    else if (n == QLatin1String("pause")) p->setPausa(true);
    else if (n == QLatin1String("playPause")) m_ecra->alternarPausa();
    else if (n == QLatin1String("stop")) {
        if (!m_ecra->embutido()) emit m_ecra->voltarPedido();
        else if (SessaoMedia::diretoRegistado() && s_direto.parar) s_direto.parar();
    } else if (n == QLatin1String("next") || n == QLatin1String("previous")) {
        if (m_ecra->embutido() && SessaoMedia::diretoRegistado()) s_direto.mover(n == QLatin1String("next") ? 1 : -1);
    } else if (n == QLatin1String("seek")) {
        if (!m_ecra->live() && p->duracaoMs() > 0 && c.valor) p->procurar(std::max<qint64>(0, *c.valor));
    } else if (n == QLatin1String("volume")) {
        if (c.valor) m_ecra->definirVolume(double(*c.valor));
    }
}

QCoro::Task<> PublicacaoMedia::buscarPrograma() {
    QPointer<PublicacaoMedia> eu(this);
    const QString canal = m_canal;
    const NowNext nn = co_await Gateway::nowNext(canal);
    // An answer for a channel this screen no longer shows is dropped.
    if (!eu || canal != m_canal) co_return;
    QString titulo;
    if (nn.now) titulo = nn.now->title;
    if (titulo == m_programa) co_return;
    m_programa = titulo;
    mudou();
}

QCoro::Task<> PublicacaoMedia::buscarCapa() {
    QPointer<PublicacaoMedia> eu(this);
    const QString endereco = m_capaPedida;
    const QString caminho = co_await SessaoMedia::capaLocal(endereco);
    if (!eu || caminho.isEmpty() || endereco != m_capaPedida) co_return;
    m_capa = caminho;
    mudou();
}

}  // namespace velora

#include "sessao_media.moc"
