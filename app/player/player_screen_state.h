#pragma once
// The player screen's behaviour: the opening sequence (tunnel proxy, decoding,
// volume, subscriptions, open, "play", resume or the live filter) and the
// closing sequence when the state goes. Opened full-window by the detail,
// radio, search and guide screens; embedded in the stage as the live preview.
// It composes the pieces each concern lives in: the window and full screen
// (JanelaLeitor), the controls' showing (ControlosLeitor), resume saving
// (RetomaLeitor), the key map and clock text (teclas), the track menus
// (faixas) and which errors become events (FiltroErros).
#include "controlos_leitor.h"
#include "filtro_erros.h"
#include "janela_leitor.h"
#include "leitor.h"
#include "leitor_pega.h"
#include "retoma_leitor.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickWindow>
#include <chrono>

namespace velora {

class PlayerScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Set by the opener before the screen is complete; never changed after.
    Q_PROPERTY(QString titulo MEMBER m_titulo NOTIFY argumentosChanged)
    Q_PROPERTY(QString url MEMBER m_url NOTIFY argumentosChanged)
    Q_PROPERTY(bool live MEMBER m_live NOTIFY argumentosChanged)
    Q_PROPERTY(bool embutido MEMBER m_embutido NOTIFY argumentosChanged)
    // The resume id argument (empty: none); QML keeps the name "id" for itself.
    Q_PROPERTY(QString idRetoma MEMBER m_id NOTIFY argumentosChanged)
    Q_PROPERTY(velora::LeitorPega* pega READ pega WRITE setPega NOTIFY argumentosChanged)
    // For the desktop's media controls: the live channel's id (its programme
    // on air) and the address of its logo or of the title's poster.
    Q_PROPERTY(QString canal MEMBER m_canal NOTIFY argumentosChanged)
    Q_PROPERTY(QString capa MEMBER m_capa NOTIFY argumentosChanged)
    Q_PROPERTY(velora::Leitor* player READ player CONSTANT)
    // The video view whose window goes full screen and whose minimising pauses.
    Q_PROPERTY(QQuickItem* vista READ vista WRITE setVista NOTIFY vistaChanged)
    Q_PROPERTY(bool ecraInteiro READ ecraInteiro NOTIFY ecraInteiroChanged)
    Q_PROPERTY(bool mudo READ mudo NOTIFY mudoChanged)
    // The controls show on pointer movement and go after ControlosLeitor::espera
    // without it, unless held (pointer over the bar, a menu open).
    Q_PROPERTY(bool controlosVisiveis READ controlosVisiveis NOTIFY controlosVisiveisChanged)
    Q_PROPERTY(bool controlosRetidos READ controlosRetidos WRITE setControlosRetidos NOTIFY controlosRetidosChanged)
    // The current tracks' display names (the menus' buttons carry them).
    Q_PROPERTY(QString nomeAudio READ nomeAudio NOTIFY nomesFaixasChanged)
    Q_PROPERTY(QString nomeLegendas READ nomeLegendas NOTIFY nomesFaixasChanged)

public:
    explicit PlayerScreenState(QObject* parent = nullptr);
    ~PlayerScreenState() override;  // the closing sequence

    struct Argumentos {
        QString titulo;
        QString url;
        bool live = false;
        bool embutido = false;
        QString id;
        LeitorPega* pega = nullptr;
        QString canal;
        QString capa;
    };
    void definir(const Argumentos& a);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    // Stops the stage preview (full-window screens) and starts the opening
    // without waiting for it.
    void iniciar();

    [[nodiscard]] Leitor* player() const { return m_player; }
    [[nodiscard]] const QString& titulo() const { return m_titulo; }
    [[nodiscard]] bool live() const { return m_live; }
    [[nodiscard]] bool embutido() const { return m_embutido; }
    [[nodiscard]] const QString& canal() const { return m_canal; }
    [[nodiscard]] const QString& capa() const { return m_capa; }
    [[nodiscard]] LeitorPega* pega() const { return m_pega; }
    void setPega(LeitorPega* pega);
    // The stage's preview stores its view in the handle each time it builds.
    Q_INVOKABLE void controlosDoPalco(QQuickItem* video);

    // ---- controls ----
    Q_INVOKABLE void alternarPausa();
    // 10 s back or forward from the mirrored position; never before the start,
    // and past the end is the engine's business.
    Q_INVOKABLE void saltar(bool atras);
    Q_INVOKABLE void procurarSegundos(double segundos);
    Q_INVOKABLE void definirVolume(double volume);
    Q_INVOKABLE void alternarMudo();
    Q_INVOKABLE void alternarEcraInteiro();
    Q_INVOKABLE void sairDoEcraInteiro();
    Q_INVOKABLE void ponteiroMexeu();
    // A key on the full-window page; true when it was ours.
    Q_INVOKABLE bool tecla(int tecla, bool repetida = false);
    // The menu of one kind of track as it is right now: maps with "id",
    // "nome", "atual" (the check mark) and "ativo" (false only for "Sem faixas").
    Q_INVOKABLE QVariantList menuFaixas(bool audio) const;
    Q_INVOKABLE void escolherFaixa(bool audio, const QString& id);
    // "m:ss", or "h:mm:ss" when the total reaches an hour.
    Q_INVOKABLE static QString tempo(double segundos, double total);

    [[nodiscard]] QQuickItem* vista() const { return m_janela->vista(); }
    void setVista(QQuickItem* vista) { m_janela->setVista(vista); }
    [[nodiscard]] bool ecraInteiro() const { return m_janela->ecraInteiro(); }
    [[nodiscard]] bool mudo() const { return m_mudo; }
    [[nodiscard]] bool controlosVisiveis() const { return m_controlos->visiveis(); }
    [[nodiscard]] bool controlosRetidos() const { return m_controlos->retidos(); }
    void setControlosRetidos(bool retidos) { m_controlos->setRetidos(retidos); }
    [[nodiscard]] QString nomeAudio() const;
    [[nodiscard]] QString nomeLegendas() const;

    // Whether a window state change pauses this player: the full-window
    // player pauses when minimised or hidden; the preview never does.
    [[nodiscard]] static bool pausaNoFundo(bool embutido, QWindow::Visibility v);

    QCoro::Task<> openWithVpn();
    // Cancels any earlier timer and saves the position every RetomaLeitor::periodo.
    void guardarPosicao();

    static constexpr int kCorteMensagem = 300;
    // How long a resume position waits for the file to open before seeking anyway.
    static inline std::chrono::milliseconds esperaCarga{10000};
    static inline const QString kFiltroLive = QStringLiteral("bwdif=mode=send_field:deint=interlaced");

    // What the tunnel says right now.
    struct EstadoTunel {
        bool pedido = false;  // asked for (MacVpn::wanted)
        bool ligado = false;  // its proxy port answered and its process runs
    };
    [[nodiscard]] static EstadoTunel tunel();

signals:
    void argumentosChanged();
    // The opening sequence reached its end (tests wait on it).
    void aberto();
    // Escape on the windowed page: leave as the back arrow does.
    void voltarPedido();
    void vistaChanged();
    void ecraInteiroChanged();
    void mudoChanged();
    void controlosVisiveisChanged();
    void controlosRetidosChanged();
    void nomesFaixasChanged();

private:
    void erroDoLeitor(const QString& mensagem);
    void visibilidadeMudou(QWindow::Visibility v);
    [[nodiscard]] bool comRetoma() const { return !m_live && !m_id.isEmpty(); }

    QString m_titulo;
    QString m_url;
    bool m_live = false;
    bool m_embutido = false;
    QString m_id;
    QPointer<LeitorPega> m_pega;
    QString m_canal;
    QString m_capa;
    bool m_iniciado = false;
    bool m_contaNoPalco = false;  // counted among the open full-window players
    bool m_mudo = false;

    Leitor* m_player = nullptr;  // child: disposed last, by the closing sequence
    JanelaLeitor* m_janela;
    ControlosLeitor* m_controlos;
    RetomaLeitor* m_retoma;
    FiltroErros m_filtroErros;  // which engine errors become events
    QMetaObject::Connection m_somSub;
    QMetaObject::Connection m_erros;
};

}  // namespace velora
