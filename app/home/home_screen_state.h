#pragma once
// The home page's state: the visible section, the session keep-alive and the
// news prompt shown once after the first frame.
#include "models/xt_item.h"
#include "base/dialogo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QCoroTask>
#include <chrono>
#include <functional>

namespace velora {

class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int secao READ secao NOTIFY secaoChanged)
    Q_PROPERTY(bool conflitoAberto READ conflitoAberto NOTIFY conflitoAbertoChanged)
    Q_PROPERTY(QString relogio READ relogio NOTIFY secaoChanged)
    Q_PROPERTY(QString contaVisivel READ contaVisivel NOTIFY contaChanged)
    Q_PROPERTY(QString inicialConta READ inicialConta NOTIFY contaChanged)
    // The media engine's library is loaded (or failed to): the stage may make its preview.
    Q_PROPERTY(bool motorPronto READ motorPronto NOTIFY motorProntoChanged)

public:
    explicit HomeScreenState(QObject* parent = nullptr);
    ~HomeScreenState() override;

    [[nodiscard]] int secao() const { return m_secao; }
    [[nodiscard]] bool conflitoAberto() const { return m_conflitoAberto; }
    [[nodiscard]] int batidas() const { return m_batidas; }
    [[nodiscard]] QString relogio() const { return m_relogio; }
    [[nodiscard]] bool motorPronto() const { return m_motorPronto; }
    [[nodiscard]] QString contaVisivel() const;
    [[nodiscard]] QString inicialConta() const;
    [[nodiscard]] const QTimer* temporizador() const { return m_temporizador; }

    // The rail's choice of section.
    Q_INVOKABLE void escolher(int i);
    // The settings entry and the search pill push their pages.
    Q_INVOKABLE void abrirDefinicoes();
    Q_INVOKABLE void abrirPesquisa();
    // Called by the view once its first frame is drawn.
    Q_INVOKABLE void aposPrimeiroFrame();
    // Marks in the start-up log: the page built, and the first frame that shows it whole.
    Q_INVOKABLE void criada();
    Q_INVOKABLE void desenhada();

    QCoro::Task<> bater();
    // The news check: announces what came since the last announcement, with the
    // system notification and the prompt, once per home screen.
    QCoro::Task<> novidades();

    // The prompt for these unannounced items (newest first): its title, the
    // first four names and how many more there are.
    [[nodiscard]] static Dialogo dialogoNovidades(const QList<XtItem>& itens);
    // The system notification's body: the first three names joined with " · ".
    [[nodiscard]] static QString corpoNovidades(const QList<XtItem>& itens);
    static constexpr int kSecaoFilmes = 2;

    // The clock text for a moment: weekday, " · ", HH:MM.
    [[nodiscard]] static QString textoRelogio(const QDateTime& quando);
    // The avatar letter of an account label.
    [[nodiscard]] static QString inicialDe(const QString& conta);

    // Seams: the beat period, and how the process ends when the runner does not quit.
    static inline std::chrono::milliseconds periodo{45000};
    static inline std::function<void()> terminarProcesso;

signals:
    void secaoChanged();
    void conflitoAbertoChanged();
    void contaChanged();
    void motorProntoChanged();

private:
    void iniciarSessao();
    void atualizarRelogio();
    QCoro::Task<> carregarMotor();
    int m_secao = 0;
    QTimer* m_temporizador = nullptr;
    bool m_conflitoAberto = false;
    int m_batidas = 0;
    bool m_primeiroFrame = false;
    bool m_motorPronto = false;
    QString m_relogio;
};

}  // namespace velora
