#include "player_screen_state.h"
#include "base/reinicio.h"
#include "base/espera_sinal.h"

#include "vpn/mac_vpn.h"

#include "despertar.h"
#include "faixas_leitor.h"
#include "teclas_leitor.h"
#include "base/relogio.h"
#include "gateway/gateway.h"
#include "palco.h"
#include "sessao_media.h"
#include "stores/som.h"
#include "video_mpv.h"

namespace velora {

namespace {
[[maybe_unused]] const bool seamsRepostos =
    Reinicio::registar([] { PlayerScreenState::esperaCarga = std::chrono::milliseconds(10000); });
}  // namespace
namespace {

const QString kHwdec = QStringLiteral("hwdec");
const QString kVf = QStringLiteral("vf");
const QString kProxy = QStringLiteral("http-proxy");
const QString kMute = QStringLiteral("mute");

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

PlayerScreenState::PlayerScreenState(QObject* parent)
    : QObject(parent),
      m_player(new Leitor(this)),
      m_janela(new JanelaLeitor(this)),
      m_controlos(new ControlosLeitor(this)),
      m_retoma(new RetomaLeitor(m_player, this)) {
    // Full window and stage preview alike keep the screen awake while they play.
    new Despertar(m_player);
    connect(m_janela, &JanelaLeitor::vistaChanged, this, &PlayerScreenState::vistaChanged);
    connect(m_janela, &JanelaLeitor::ecraInteiroChanged, this, &PlayerScreenState::ecraInteiroChanged);
    connect(m_janela, &JanelaLeitor::visibilidadeMudou, this, &PlayerScreenState::visibilidadeMudou);
    connect(m_controlos, &ControlosLeitor::visiveisChanged, this, &PlayerScreenState::controlosVisiveisChanged);
    connect(m_controlos, &ControlosLeitor::retidosChanged, this, &PlayerScreenState::controlosRetidosChanged);
    for (auto sinal : {&Leitor::faixasChanged, &Leitor::faixaAudioChanged, &Leitor::faixaLegendasChanged})
        connect(m_player, sinal, this, &PlayerScreenState::nomesFaixasChanged);
}

PlayerScreenState::~PlayerScreenState() {
    if (m_contaNoPalco) Palco::leitorInteiroFechado();
    // A page closed in full screen gives the window back as it was.
    m_janela->sairDoEcraInteiro();
    // One last position, from the mirrored values: closing never waits on the engine.
    if (comRetoma()) m_retoma->ultima(m_id);
    disconnect(m_somSub);
    disconnect(m_erros);
    Som::gravarJa();
    delete m_player;
    m_player = nullptr;
}

PlayerScreenState::EstadoTunel PlayerScreenState::tunel() { return {MacVpn::wanted(), MacVpn::connected()}; }

void PlayerScreenState::definir(const Argumentos& a) {
    m_titulo = a.titulo;
    m_url = a.url;
    m_live = a.live;
    m_embutido = a.embutido;
    m_id = a.id;
    m_pega = a.pega;
    m_canal = a.canal;
    m_capa = a.capa;
    emit argumentosChanged();
}

void PlayerScreenState::setPega(LeitorPega* pega) {
    if (pega == m_pega) return;
    m_pega = pega;
    emit argumentosChanged();
}

void PlayerScreenState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    // One stream at a time: a full-window player stops the stage preview,
    // and none starts while it is open.
    if (!m_embutido) {
        Palco::leitorInteiroAberto();
        m_contaNoPalco = true;
        Palco::desligar();
    }
    // The full-window page opens with its controls up, so the viewer sees
    // them once; the preview shows its own only when the pointer moves.
    if (!m_embutido) ponteiroMexeu();
    // The desktop's media controls follow the player opened last.
    new PublicacaoMedia(this);
    openWithVpn();
}

void PlayerScreenState::controlosDoPalco(QQuickItem* video) {
    if (m_pega) m_pega->setVideo(video);
    if (auto* v = qobject_cast<VideoMpv*>(video))
        connect(v, &VideoMpv::ecraInteiroPedido, this, [this] {
            if (!m_janela->ecraInteiro()) m_janela->alternarEcraInteiro();
        });
}

// ---- controls ----

bool PlayerScreenState::pausaNoFundo(bool embutido, QWindow::Visibility v) {
    // The preview is the stage's business; it never pauses for this.
    return !embutido && (v == QWindow::Minimized || v == QWindow::Hidden);
}

void PlayerScreenState::visibilidadeMudou(QWindow::Visibility v) {
    // Paused, not resumed by itself: the viewer comes back to the frame they left.
    if (pausaNoFundo(m_embutido, v)) m_player->setPausa(true);
}

void PlayerScreenState::alternarEcraInteiro() { m_janela->alternarEcraInteiro(); }

void PlayerScreenState::sairDoEcraInteiro() { m_janela->sairDoEcraInteiro(); }

void PlayerScreenState::alternarPausa() { m_player->setPausa(!m_player->pausa()); }

void PlayerScreenState::saltar(bool atras) { m_player->procurar(teclas::alvoSalto(m_player->posicaoMs(), atras)); }

void PlayerScreenState::procurarSegundos(double segundos) {
    m_player->procurar(qint64(std::max(segundos, 0.0) * 1000.0));
}

void PlayerScreenState::definirVolume(double volume) {
    // Turning the sound up or down means the viewer wants to hear it.
    if (m_mudo) alternarMudo();
    m_player->setVolume(qBound(0.0, volume, 100.0));
}

void PlayerScreenState::alternarMudo() {
    m_mudo = !m_mudo;
    // The engine's own mute, not volume 0: the stored volume stays the viewer's.
    m_player->setPropriedade(kMute, m_mudo);
    emit mudoChanged();
}

void PlayerScreenState::ponteiroMexeu() { m_controlos->ponteiroMexeu(); }

bool PlayerScreenState::tecla(int tecla, bool repetida) {
    using teclas::Acao;
    switch (teclas::acao(tecla)) {
    case Acao::Nenhuma: return false;
    case Acao::Pausa: alternarPausa(); break;
    case Acao::Atras: saltar(true); break;
    case Acao::Frente: saltar(false); break;
    case Acao::MaisVolume: definirVolume(m_player->volume() + teclas::kPassoVolume); break;
    case Acao::MenosVolume: definirVolume(m_player->volume() - teclas::kPassoVolume); break;
    case Acao::EcraInteiro: alternarEcraInteiro(); break;
    case Acao::Mudo: alternarMudo(); break;
    case Acao::Escape:
        // Escape first leaves full screen, as everywhere. On the windowed page
        // it goes back like the arrow does: the page sits over the home page
        // as a dialog would. A held key stops at full screen, so leaving full
        // screen with a long press never also closes the film.
        if (m_janela->ecraInteiro()) sairDoEcraInteiro();
        else if (!repetida) emit voltarPedido();
        break;
    }
    ponteiroMexeu();
    return true;
}

QVariantList PlayerScreenState::menuFaixas(bool audio) const { return faixas::menu(*m_player, audio); }

void PlayerScreenState::escolherFaixa(bool audio, const QString& id) {
    if (audio) m_player->setFaixaAudio(id);
    else m_player->setFaixaLegendas(id);
}

QString PlayerScreenState::nomeAudio() const { return faixas::nomeAtual(*m_player, true); }

QString PlayerScreenState::nomeLegendas() const { return faixas::nomeAtual(*m_player, false); }

QString PlayerScreenState::tempo(double segundos, double total) { return teclas::tempo(segundos, total); }

QCoro::Task<> PlayerScreenState::openWithVpn() {
    QPointer<PlayerScreenState> eu(this);
    Leitor* p = m_player;

    if (tunel().pedido && !tunel().ligado) {
        // A tunnel still starting is given a moment (at most 3 s); one that
        // does not come up leaves the stream to open without it.
        co_await MacVpn::waitReady();
        if (!eu) co_return;
    }
    if (tunel().ligado) {
        const QString proxy = MacVpn::proxy();
        co_await p->setPropriedade(kProxy, proxy);  // a failure is ignored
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
            // A seek sent before the file has loaded is lost (or refused), and
            // the film starts from the beginning: the address was only
            // accepted, not opened. Its duration being known says it is open.
            if (p->duracaoMs() <= 0) {
                co_await esperarSinal(p, &Leitor::duracaoChanged, esperaCarga);
                if (!eu) co_return;
            }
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
            const QString texto =
                QStringLiteral("vf bwdif falhou: ") + QString::fromUtf8(mpv::error_string(posto.codigo));
            erroDoLeitor(texto);  // reported like any error of the engine
        }
        const Leitor::Resposta lido = co_await p->propriedade(kVf);
        if (!eu) co_return;
        const QVariantMap dados{{QStringLiteral("vf"), vfLido(lido)}};
        Gateway::event(QStringLiteral("vf_check"), dados);
    }
    emit aberto();
}

void PlayerScreenState::guardarPosicao() { m_retoma->comecar(m_id); }

void PlayerScreenState::erroDoLeitor(const QString& mensagem) {
    // A repeat or a flood of errors is not reported (filtro_erros.h). The
    // message as reported is the cut one, so two that differ only past the
    // cut count as one.
    if (!m_filtroErros.deixarPassar(mensagem.left(kCorteMensagem), Relogio::agora())) return;
    Gateway::event(QStringLiteral("player_error"), dadosErro(mensagem, m_titulo, m_live));
}

}  // namespace velora
