#include "player_screen_state.h"

#include "despertar.h"
#include "base/relogio.h"
#include "gateway/gateway.h"
#include "palco.h"
#include "stores/som.h"
#include "video_mpv.h"

#include <QCoroSignal>

namespace velora {
namespace {

const QString kHwdec = QStringLiteral("hwdec");
const QString kVf = QStringLiteral("vf");
const QString kProxy = QStringLiteral("http-proxy");
const QString kMute = QStringLiteral("mute");
const QString kAuto = QStringLiteral("auto");
const QString kNenhuma = QStringLiteral("no");

QString semFaixaDe(bool audio) { return audio ? QStringLiteral("Sem áudio") : QStringLiteral("Sem legendas"); }

QVariantMap faixaDeEscolha(const QString& id) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("titulo"), QString()}, {QStringLiteral("lingua"), QString()}};
}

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

PlayerScreenState::PlayerScreenState(QObject* parent) : QObject(parent), m_player(new Leitor(this)) {
    // Full window and stage preview alike keep the screen awake while they play.
    new Despertar(m_player);
#ifdef VELORA_TEST_SEAMS
    // Window tests keep the controls up instead of racing their hiding.
    if (qEnvironmentVariableIsSet("VELORA_TEST_CONTROLOS_MS"))
        esperaControlos = std::chrono::milliseconds(qEnvironmentVariableIntValue("VELORA_TEST_CONTROLOS_MS"));
#endif
    m_esconder.setSingleShot(true);
    connect(&m_esconder, &QTimer::timeout, this, [this] {
        if (!m_controlosRetidos) setControlosVisiveis(false);
    });
    for (auto sinal : {&Leitor::faixasChanged, &Leitor::faixaAudioChanged, &Leitor::faixaLegendasChanged})
        connect(m_player, sinal, this, &PlayerScreenState::nomesFaixasChanged);
}

PlayerScreenState::~PlayerScreenState() {
    if (m_contaNoPalco) Palco::leitorInteiroFechado();
    // A page closed in full screen gives the window back as it was.
    sairDoEcraInteiro();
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
    openWithVpn();
}

void PlayerScreenState::controlosDoPalco(QQuickItem* video) {
    if (m_pega) m_pega->setVideo(video);
    if (auto* v = qobject_cast<VideoMpv*>(video))
        connect(v, &VideoMpv::ecraInteiroPedido, this, [this] {
            if (!m_ecraInteiro) alternarEcraInteiro();
        });
}

// ---- controls ----

void PlayerScreenState::setVista(QQuickItem* vista) {
    if (vista == m_vista) return;
    if (m_vista) disconnect(m_vista, &QQuickItem::windowChanged, this, nullptr);
    m_vista = vista;
    if (m_vista) {
        connect(m_vista, &QQuickItem::windowChanged, this, &PlayerScreenState::ligarJanela);
        ligarJanela(m_vista->window());
    } else {
        ligarJanela(nullptr);
    }
    emit vistaChanged();
}

void PlayerScreenState::ligarJanela(QQuickWindow* janela) {
    if (janela == m_janela) return;
    disconnect(m_visibilidade);
    m_janela = janela;
    // Only the window's state counts: losing focus to another window leaves
    // the film playing (the viewer may be watching it beside something else).
    if (m_janela) m_visibilidade = connect(m_janela, &QWindow::visibilityChanged, this, &PlayerScreenState::visibilidadeMudou);
}

bool PlayerScreenState::pausaNoFundo(bool embutido, QWindow::Visibility v) {
    // The preview is the stage's business; it never pauses for this.
    return !embutido && (v == QWindow::Minimized || v == QWindow::Hidden);
}

void PlayerScreenState::visibilidadeMudou(QWindow::Visibility v) {
    // Paused, not resumed by itself: the viewer comes back to the frame they left.
    if (pausaNoFundo(m_embutido, v)) m_player->setPausa(true);
    // Full screen left through the window manager rather than through us.
    if (m_ecraInteiro && (v == QWindow::Windowed || v == QWindow::Maximized)) {
        m_ecraInteiro = false;
        emit ecraInteiroChanged();
    }
}

void PlayerScreenState::alternarEcraInteiro() {
    if (m_ecraInteiro) {
        sairDoEcraInteiro();
        return;
    }
    if (!m_janela) return;
    m_maximizadaAntes = m_janela->visibility() == QWindow::Maximized;
    m_geometriaAntes = m_janela->geometry();
    m_ecraInteiro = true;
    emit ecraInteiroChanged();
    m_janela->showFullScreen();
}

void PlayerScreenState::sairDoEcraInteiro() {
    if (!m_ecraInteiro) return;
    m_ecraInteiro = false;
    if (m_janela) {
        if (m_maximizadaAntes) {
            m_janela->showMaximized();
        } else {
            m_janela->showNormal();
            m_janela->setGeometry(m_geometriaAntes);
        }
    }
    emit ecraInteiroChanged();
}

void PlayerScreenState::alternarPausa() { m_player->setPausa(!m_player->pausa()); }

qint64 PlayerScreenState::alvoSalto(qint64 posicaoMs, bool atras) {
    const qint64 alvo = atras ? posicaoMs - kSaltoMs : posicaoMs + kSaltoMs;
    return std::max<qint64>(alvo, 0);
}

void PlayerScreenState::saltar(bool atras) { m_player->procurar(alvoSalto(m_player->posicaoMs(), atras)); }

void PlayerScreenState::procurarSegundos(double segundos) { m_player->procurar(qint64(std::max(segundos, 0.0) * 1000.0)); }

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

void PlayerScreenState::setControlosVisiveis(bool visiveis) {
    if (visiveis == m_controlosVisiveis) return;
    m_controlosVisiveis = visiveis;
    emit controlosVisiveisChanged();
}

void PlayerScreenState::ponteiroMexeu() {
    setControlosVisiveis(true);
    m_esconder.start(esperaControlos);
}

void PlayerScreenState::setControlosRetidos(bool retidos) {
    if (retidos == m_controlosRetidos) return;
    m_controlosRetidos = retidos;
    // Let go: the usual wait starts from here.
    if (!retidos && m_controlosVisiveis) m_esconder.start(esperaControlos);
    emit controlosRetidosChanged();
}

PlayerScreenState::Acao PlayerScreenState::acaoDaTecla(int tecla) {
    switch (tecla) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause: return Acao::Pausa;
    case Qt::Key_Left: return Acao::Atras;
    case Qt::Key_Right: return Acao::Frente;
    case Qt::Key_Up: return Acao::MaisVolume;
    case Qt::Key_Down: return Acao::MenosVolume;
    case Qt::Key_F: return Acao::EcraInteiro;
    case Qt::Key_Escape: return Acao::Escape;
    case Qt::Key_M: return Acao::Mudo;
    default: return Acao::Nenhuma;
    }
}

bool PlayerScreenState::tecla(int tecla, bool repetida) {
    const Acao acao = acaoDaTecla(tecla);
    switch (acao) {
    case Acao::Nenhuma: return false;
    case Acao::Pausa: alternarPausa(); break;
    case Acao::Atras: saltar(true); break;
    case Acao::Frente: saltar(false); break;
    case Acao::MaisVolume: definirVolume(m_player->volume() + kPassoVolume); break;
    case Acao::MenosVolume: definirVolume(m_player->volume() - kPassoVolume); break;
    case Acao::EcraInteiro: alternarEcraInteiro(); break;
    case Acao::Mudo: alternarMudo(); break;
    case Acao::Escape:
        // Escape first leaves full screen, as everywhere. On the windowed page
        // it goes back like the arrow does: the page sits over the home page
        // as a dialog would. A held key stops at full screen, so leaving full
        // screen with a long press never also closes the film.
        if (m_ecraInteiro) sairDoEcraInteiro();
        else if (!repetida) emit voltarPedido();
        break;
    }
    ponteiroMexeu();
    return true;
}

QString PlayerScreenState::nomeFaixa(const QString& id, const QString& titulo, const QString& lingua,
                                     const QString& semFaixa) {
    if (id == kNenhuma) return semFaixa;
    if (id == kAuto) return QStringLiteral("Automático");
    const QString t = titulo.trimmed();
    const QString l = lingua.trimmed();
    if (!t.isEmpty() && !l.isEmpty()) return t + QStringLiteral(" (") + l + QLatin1Char(')');
    if (!t.isEmpty()) return t;
    if (!l.isEmpty()) return l;
    return QStringLiteral("Faixa ") + id;
}

QVariantList PlayerScreenState::entradasMenu(const QVariantList& faixas, const QString& atual, const QString& semFaixa) {
    QVariantList r;
    if (faixas.isEmpty()) {
        r << QVariantMap{{QStringLiteral("id"), QString()},
                         {QStringLiteral("nome"), QStringLiteral("Sem faixas")},
                         {QStringLiteral("atual"), false},
                         {QStringLiteral("ativo"), false}};
        return r;
    }
    for (const QVariant& v : faixas) {
        const QVariantMap f = v.toMap();
        const QString id = f.value(QStringLiteral("id")).toString();
        r << QVariantMap{{QStringLiteral("id"), id},
                         {QStringLiteral("nome"), nomeFaixa(id, f.value(QStringLiteral("titulo")).toString(),
                                                            f.value(QStringLiteral("lingua")).toString(), semFaixa)},
                         {QStringLiteral("atual"), id == atual},
                         {QStringLiteral("ativo"), true}};
    }
    return r;
}

QVariantList PlayerScreenState::faixasCompletas(bool audio) const {
    // The engine's order: the automatic choice, no track, then the stream's.
    QVariantList l{faixaDeEscolha(kAuto), faixaDeEscolha(kNenhuma)};
    l += audio ? m_player->faixasAudio() : m_player->faixasLegendas();
    return l;
}

QVariantList PlayerScreenState::menuFaixas(bool audio) const {
    const QString atual = audio ? m_player->faixaAudio() : m_player->faixaLegendas();
    return entradasMenu(faixasCompletas(audio), atual, semFaixaDe(audio));
}

void PlayerScreenState::escolherFaixa(bool audio, const QString& id) {
    if (audio) m_player->setFaixaAudio(id);
    else m_player->setFaixaLegendas(id);
}

QString PlayerScreenState::nomeAudio() const {
    for (const QVariant& e : menuFaixas(true))
        if (e.toMap().value(QStringLiteral("atual")).toBool()) return e.toMap().value(QStringLiteral("nome")).toString();
    return {};
}

QString PlayerScreenState::nomeLegendas() const {
    for (const QVariant& e : menuFaixas(false))
        if (e.toMap().value(QStringLiteral("atual")).toBool()) return e.toMap().value(QStringLiteral("nome")).toString();
    return {};
}

QString PlayerScreenState::tempo(double segundos, double total) {
    const qint64 s = qint64(std::max(segundos, 0.0));
    const QChar zero(u'0');
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, zero).arg(s % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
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
            // A seek sent before the file has loaded is lost (or refused), and
            // the film starts from the beginning: the address was only
            // accepted, not opened. Its duration being known says it is open.
            if (p->duracaoMs() <= 0) {
                co_await qCoro(p, &Leitor::duracaoChanged, esperaCarga);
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
            const QString texto = QStringLiteral("vf bwdif falhou: ") + QString::fromUtf8(mpv_error_string(posto.codigo));
            erroDoLeitor(texto);  // reported like any error of the engine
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
    // A repeat or a flood of errors is not reported (filtro_erros.h). The
    // message as reported is the cut one, so two that differ only past the
    // cut count as one.
    if (!m_filtroErros.deixarPassar(mensagem.left(kCorteMensagem), Relogio::agora())) return;
    Gateway::event(QStringLiteral("player_error"), dadosErro(mensagem, m_titulo, m_live));
}

}  // namespace velora
