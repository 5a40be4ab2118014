#pragma once
// The football results section ("Resultados"): the matches the service lists
// for this device, filtered by competition, loaded when the section is made
// and refreshed silently every minute while the home page lives.
//
// Loads are numbered as they start; an answer older than the one on screen
// is dropped, so a slow refresh never puts older results back. A silent
// refresh does not start while another load runs, and its failure changes
// nothing on screen.
#include "lists/secao_carregavel.h"
#include "modelo_jogos.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <chrono>
#include <optional>

namespace velora {

class SportsSectionState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The cards of the matches shown (after the filter).
    Q_PROPERTY(velora::ModeloJogos* jogos READ modelo CONSTANT)
    Q_PROPERTY(bool temErro READ temErro NOTIFY estadoChanged)
    Q_PROPERTY(Corpo corpo READ corpo NOTIFY estadoChanged)
    // "N jogos": the matches shown.
    Q_PROPERTY(QString contagem READ contagem NOTIFY estadoChanged)
    // [{rotulo, ativo}]: "Todas" and one chip per competition; empty without competitions.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY estadoChanged)

public:
    enum class Corpo { ACarregar, Erro, Vazio, Lista };
    Q_ENUM(Corpo)

    explicit SportsSectionState(QObject* parent = nullptr);
    ~SportsSectionState() override;

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    // The first visible load and the refresh timer; once.
    void iniciar();

    QCoro::Task<> load(bool silencioso = false);
    // The button "Atualizar" and "Tentar outra vez": a visible load.
    Q_INVOKABLE void atualizar() { load(false); }
    // A chip: 0 is "Todas", then the competitions in order.
    Q_INVOKABLE void escolherChip(int indice);
    void setFiltro(std::optional<QString> filtro);

    [[nodiscard]] ModeloJogos* modelo() const { return m_modelo; }
    // Also before the first load starts: the section opens with its spinner.
    [[nodiscard]] bool temErro() const { return m_erro.has_value(); }
    [[nodiscard]] const std::optional<QString>& erro() const { return m_erro; }
    [[nodiscard]] const std::optional<QString>& filtro() const { return m_filtro; }
    [[nodiscard]] const QJsonArray& jogosRecebidos() const { return m_jogos; }
    [[nodiscard]] Corpo corpo() const;
    [[nodiscard]] QString contagem() const;
    [[nodiscard]] QVariantList chips() const;
    // The competitions of the matches, each once, in order of first appearance.
    [[nodiscard]] QStringList competicoes() const;
    [[nodiscard]] const QTimer* temporizador() const { return &m_temporizador; }

    // The silent refresh's period (window-level tests shorten it).
    static inline std::chrono::milliseconds periodo{60000};

signals:
    void estadoChanged();
    // A load ended, shown or not (tests wait on it).
    void carregado();

private:
    void redesenhar();

    ModeloJogos* m_modelo;
    QJsonArray m_jogos;
    std::optional<QString> m_erro;
    std::optional<QString> m_filtro;
    QTimer m_temporizador;
    int m_visiveisEmCurso = 0;
    int m_emCurso = 0;
    quint64 m_mostrada = 0;  // the load whose answer is on screen
    bool m_iniciado = false;
};

}  // namespace velora
