#include "player_screen_state.h"

#include "gateway/gateway.h"
#include "palco.h"
#include "stores/som.h"

namespace velora {
namespace {

const QString kHwdec = QStringLiteral("hwdec");
const QString kVf = QStringLiteral("vf");
const QString kProxy = QStringLiteral("http-proxy");

QVariantMap dadosPlay(const QString& titulo, bool viaVpn) {
    return {{QStringLiteral("title"), titulo}, {QStringLiteral("viaVpn"), viaVpn}};
}

QVariantMap dadosErro(const QString& mensagem, const QString& titulo, bool live) {
    return {{QStringLiteral("msg"), mensagem.left(PlayerScreenState::kCorteMensagem)},
            {QStringLiteral("title"), titulo},
            {QStringLiteral("live"), live}};
}

// The filter as read back: its text, "(vazio)" when none is set, "?" when the
// read failed.
QString vfLido(const Leitor::Resposta& r) {
    if (!r.ok()) return QStringLiteral("?");
    const QString vf = r.valor.toString();
    if (vf.isEmpty()) return QStringLiteral("(vazio)");
    return vf;
}

}  // namespace

PlayerScreenState::PlayerScreenState(QObject* parent) : QObject(parent), m_player(new Leitor(this)) {}

PlayerScreenState::~PlayerScreenState() {
    m_posicaoTimer.reset();
    // One last position, from the mirrored values: closing never waits on the engine.
    if (comRetoma()) enviarRetoma();
    disconnect(m_somSub);
    disconnect(m_erros);
    Som::gravarJa();
    delete m_player;
    m_player = nullptr;
}

PlayerScreenState::EstadoTunel PlayerScreenState::tunel() {
    // The tunnel is not built yet. Until it is, it is never asked for and so
    // never connected: players never wait for it and never use its proxy.
    return {};
}

void PlayerScreenState::definir(const Argumentos& a) {
    m_titulo = a.titulo;
    m_url = a.url;
    m_live = a.live;
    m_embutido = a.embutido;
    m_id = a.id;
    m_pega = a.pega;
    emit argumentosChanged();
}

void PlayerScreenState::setPega(LeitorPega* pega) {
    if (pega == m_pega) return;
    m_pega = pega;
    emit argumentosChanged();
}

void PlayerScreenState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    // One stream at a time: a full-window player stops the stage preview.
    if (!m_embutido) Palco::desligar();
    openWithVpn();
}

void PlayerScreenState::controlosDoPalco(QQuickItem* video) {
    if (m_pega) m_pega->setVideo(video);
}

QCoro::Task<> PlayerScreenState::openWithVpn() {
    QPointer<PlayerScreenState> eu(this);
    Leitor* p = m_player;

    if (tunel().pedido && !tunel().ligado) {
        // The wait for the tunnel's proxy port (at most 3 s) goes here with the tunnel.
    }
    if (tunel().ligado) {
        co_await p->setPropriedade(kProxy, kProxyTunel);  // a failure is ignored
        if (!eu) co_return;
    }
    // Live streams decode in software. The view's own "hwdec" "auto" was set
    // when the player was made, so this comes after it and holds.
    if (m_live) {
        const QString no = QStringLiteral("no");
        co_await p->setPropriedade(kHwdec, no);  // a failure is ignored
        if (!eu) co_return;
    }
    const double volume = Som::volume();
    co_await p->definirVolume(volume);
    if (!eu) co_return;
    m_somSub = connect(p, &Leitor::volumeChanged, this, [p] { Som::guardar(p->volume()); });
    m_erros = connect(p, &Leitor::erro, this, &PlayerScreenState::erroDoLeitor);

    const QString url = m_url;
    co_await p->abrir(url);
    if (!eu) co_return;
    Gateway::event(QStringLiteral("play"), dadosPlay(m_titulo, tunel().ligado));

    if (comRetoma()) {
        const QString id = m_id;
        const std::optional<qint64> posicao = co_await Gateway::retomaDe(id);
        if (!eu) co_return;
        if (posicao) {
            const qint64 ms = *posicao;
            co_await p->procurar(ms);
            if (!eu) co_return;
        }
        guardarPosicao();
    }

    if (m_live) {
        const QString filtro = kFiltroLive;
        const Leitor::Resposta posto = co_await p->setPropriedade(kVf, filtro);
        if (!eu) co_return;
        if (!posto.ok()) {
            const QString texto = QStringLiteral("vf bwdif falhou: ") + QString::fromUtf8(mpv_error_string(posto.codigo));
            Gateway::event(QStringLiteral("player_error"), dadosErro(texto, m_titulo, m_live));
        }
        const Leitor::Resposta lido = co_await p->propriedade(kVf);
        if (!eu) co_return;
        const QVariantMap dados{{QStringLiteral("vf"), vfLido(lido)}};
        Gateway::event(QStringLiteral("vf_check"), dados);
    }
    emit aberto();
}

void PlayerScreenState::guardarPosicao() {
    m_posicaoTimer = std::make_unique<QTimer>();
    connect(m_posicaoTimer.get(), &QTimer::timeout, this, &PlayerScreenState::enviarRetoma);
    m_posicaoTimer->start(periodoRetoma);
}

void PlayerScreenState::enviarRetoma() {
    const qint64 posicao = m_player->posicaoMs();
    const qint64 duracao = m_player->duracaoMs();
    if (posicao > 0 && duracao > 0) Gateway::guardarRetoma(m_id, posicao, duracao);  // not waited for
}

void PlayerScreenState::erroDoLeitor(const QString& mensagem) {
    Gateway::event(QStringLiteral("player_error"), dadosErro(mensagem, m_titulo, m_live));
}

}  // namespace velora
