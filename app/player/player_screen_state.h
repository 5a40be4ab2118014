#pragma once
// The player screen's behaviour: the opening sequence (tunnel proxy, decoding,
// volume, subscriptions, open, "play", resume or the live filter), resume
// saving every 15 seconds, and the closing sequence when the state goes.
// Opened full-window by the detail, radio, search and guide screens; embedded
// in the stage as the live preview.
#include "leitor.h"
#include "leitor_pega.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QTimer>
#include <chrono>
#include <memory>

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
    Q_PROPERTY(velora::Leitor* player READ player CONSTANT)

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
    };
    void definir(const Argumentos& a);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    // Stops the stage preview (full-window screens) and starts the opening
    // without waiting for it.
    void iniciar();

    [[nodiscard]] Leitor* player() const { return m_player; }
    [[nodiscard]] LeitorPega* pega() const { return m_pega; }
    void setPega(LeitorPega* pega);
    // The stage's preview stores its view in the handle each time it builds.
    Q_INVOKABLE void controlosDoPalco(QQuickItem* video);

    QCoro::Task<> openWithVpn();
    // Cancels any earlier timer and saves the position every `periodoRetoma`.
    void guardarPosicao();

    static constexpr int kCorteMensagem = 300;
    static inline std::chrono::milliseconds periodoRetoma{15000};  // tests shorten it
    static inline const QString kFiltroLive = QStringLiteral("bwdif=mode=send_field:deint=interlaced");
    static inline const QString kProxyTunel = QStringLiteral("http://127.0.0.1:25344");

    // What the tunnel says right now.
    struct EstadoTunel {
        bool pedido = false;  // asked for by the viewer
        bool ligado = false;  // its proxy port answered and its process runs
    };
    [[nodiscard]] static EstadoTunel tunel();

signals:
    void argumentosChanged();
    // The opening sequence reached its end (tests wait on it).
    void aberto();

private:
    void erroDoLeitor(const QString& mensagem);
    void enviarRetoma();
    [[nodiscard]] bool comRetoma() const { return !m_live && !m_id.isEmpty(); }

    QString m_titulo;
    QString m_url;
    bool m_live = false;
    bool m_embutido = false;
    QString m_id;
    QPointer<LeitorPega> m_pega;
    bool m_iniciado = false;

    Leitor* m_player = nullptr;  // child: disposed last, by the closing sequence
    QMetaObject::Connection m_somSub;
    QMetaObject::Connection m_erros;
    std::unique_ptr<QTimer> m_posicaoTimer;
};

}  // namespace velora
