#pragma once
// The one player of the media engine: owns its share of the mpv handle,
// mirrors the observed properties as Qt properties, and drains the engine's
// events on the user-interface thread when the engine wakes it. Commands and
// property writes and reads are sent asynchronously: the user-interface thread
// never waits on the engine, only coroutines do, through the reply.
#include "base/resultado.h"
#include "motor_mpv.h"
#include "propriedades_mpv.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <memory>

namespace velora {

class Leitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from its screen's state")
    Q_PROPERTY(double posicao READ posicao NOTIFY posicaoChanged)
    Q_PROPERTY(double duracao READ duracao NOTIFY duracaoChanged)
    Q_PROPERTY(bool pausa READ pausa WRITE setPausa NOTIFY pausaChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QVariantList faixasAudio READ faixasAudio NOTIFY faixasChanged)
    Q_PROPERTY(QVariantList faixasLegendas READ faixasLegendas NOTIFY faixasChanged)
    Q_PROPERTY(QString faixaAudio READ faixaAudio WRITE setFaixaAudio NOTIFY faixaAudioChanged)
    Q_PROPERTY(QString faixaLegendas READ faixaLegendas WRITE setFaixaLegendas NOTIFY faixaLegendasChanged)
    Q_PROPERTY(bool ocioso READ ocioso NOTIFY ociosoChanged)
    Q_PROPERTY(bool aCarregar READ aCarregar NOTIFY aCarregarChanged)
    Q_PROPERTY(QString ultimoErro READ ultimoErro NOTIFY erro)

public:
    explicit Leitor(QObject* parent = nullptr);
    ~Leitor() override;

    // A reply of the engine: its error code (0 is success) and, for reads, the value.
    struct Resposta {
        int codigo = 0;
        QVariant valor;
        [[nodiscard]] bool ok() const { return codigo >= 0; }
    };

    // Awaitable reply of one asynchronous request.
    class Espera {
    public:
        struct Estado {
            std::optional<Resposta> resposta;
            std::coroutine_handle<> retomar;
        };
        explicit Espera(std::shared_ptr<Estado> e) : m_(std::move(e)) {}
        [[nodiscard]] bool await_ready() const noexcept { return m_->resposta.has_value(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { m_->retomar = h; }
        Resposta await_resume() { return *m_->resposta; }

    private:
        std::shared_ptr<Estado> m_;
    };

    // Named properties the screens set and read ("http-proxy", "hwdec", "vf").
    Espera setPropriedade(const QString& nome, const QVariant& valor);
    Espera propriedade(const QString& nome);  // read as text
    Espera comando(const QStringList& argumentos);

    // Opens an address; the reply means the engine took it (playback starts on
    // its own). With a video item bound and its render context not yet made,
    // the address waits for it (at most `esperaVista`): an address loaded
    // without one plays no picture.
    QCoro::Task<Resposta> abrir(QString url);
    Espera procurar(qint64 posicaoMs);
    Espera definirVolume(double volume);

    [[nodiscard]] double posicao() const { return m_posicao; }
    [[nodiscard]] double duracao() const { return m_duracao; }
    [[nodiscard]] qint64 posicaoMs() const { return qint64(m_posicao * 1000.0); }
    [[nodiscard]] qint64 duracaoMs() const { return qint64(m_duracao * 1000.0); }
    [[nodiscard]] bool pausa() const { return m_pausa; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] QVariantList faixasAudio() const { return m_faixasAudio; }
    [[nodiscard]] QVariantList faixasLegendas() const { return m_faixasLegendas; }
    [[nodiscard]] QString faixaAudio() const { return m_faixaAudio; }
    [[nodiscard]] QString faixaLegendas() const { return m_faixaLegendas; }
    [[nodiscard]] bool ocioso() const { return m_ocioso; }
    [[nodiscard]] bool aCarregar() const { return m_aCarregar; }
    [[nodiscard]] QString ultimoErro() const { return m_ultimoErro; }
    [[nodiscard]] bool valido() const { return m_motor->valido(); }

    void setPausa(bool pausa);
    void setVolume(double volume);
    void setFaixaAudio(const QString& id);
    void setFaixaLegendas(const QString& id);

    // For the video item: the handle's share, and the views bound to it.
    [[nodiscard]] std::shared_ptr<MotorMpv> motor() const { return m_motor; }
    void vistaLigada();
    void vistaDesligada();
    void contextoPronto();

    static inline std::chrono::milliseconds esperaVista{3000};

signals:
    void posicaoChanged();
    void duracaoChanged();
    void pausaChanged();
    void volumeChanged();
    void faixasChanged();
    void faixaAudioChanged();
    void faixaLegendasChanged();
    void ociosoChanged();
    void aCarregarChanged();
    // Every error message of the engine, as it came.
    void erro(const QString& mensagem);
    // Each request as it leaves for the engine: a property write ("set",
    // name, value) or a command ("command", arguments). Tests read the order.
    void pedidoEnviado(const QString& tipo, const QVariant& conteudo);
    void vistaPronta();

private:
    void drenar();
    void tratar(const struct mpv_event& evento);
    void propriedadeMudou(PropMpv qual, const struct mpv_event_property& p);
    void responder(quint64 id, Resposta resposta);
    std::pair<quint64, Espera> novoPedido();
    Espera falhaImediata(int codigo);
    Espera escrever(const char* nome, const QVariant& valor);

    std::shared_ptr<MotorMpv> m_motor;
    std::atomic<bool> m_drenagemPedida{false};
    quint64 m_proximoId = 1;
    QHash<quint64, std::shared_ptr<Espera::Estado>> m_pedidos;
    int m_vistas = 0;

    double m_posicao = 0;
    double m_duracao = 0;
    bool m_pausa = false;
    double m_volume = 100;
    QVariantList m_faixasAudio;
    QVariantList m_faixasLegendas;
    QString m_faixaAudio = QStringLiteral("auto");
    QString m_faixaLegendas = QStringLiteral("auto");
    bool m_ocioso = true;
    bool m_aCarregar = false;
    QString m_ultimoErro;
};

}  // namespace velora
