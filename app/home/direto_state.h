#pragma once
// The live TV section: the categories and their channels on the left, the
// stage with the selected channel's live preview and guide on the right.
// Lives as long as the home page. Stale answers are dropped: a day guide for
// a channel no longer selected, and a channel list for a chip no longer
// active (the newest load wins).
#include "base/resultado.h"
#include "models/epg_entry.h"
#include "models/xt_item.h"
#include "lists/modelo_catalogo.h"
#include "lists/secao_carregavel.h"
#include "modelo_guia.h"
#include "player/leitor_pega.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <optional>

namespace velora {

class DiretoState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // [{id, nome}]: "Todos" first, then the gateway's live categories.
    Q_PROPERTY(QVariantList categorias READ categorias NOTIFY categoriasChanged)
    Q_PROPERTY(QString categoria READ categoria NOTIFY listaChanged)
    Q_PROPERTY(bool soFavoritos READ soFavoritos NOTIFY listaChanged)
    // The list shown: the live favourites in favourites mode, else the channels.
    Q_PROPERTY(velora::ModeloCatalogo* lista READ lista NOTIFY listaChanged)
    Q_PROPERTY(QString contagem READ contagem NOTIFY contagemChanged)
    // The selected channel (XtItem::paraQml), {} when none, and its row in the list.
    Q_PROPERTY(QVariantMap escolhido READ escolhido NOTIFY escolhidoChanged)
    Q_PROPERTY(QString escolhidoId READ escolhidoId NOTIFY escolhidoChanged)
    Q_PROPERTY(int linhaEscolhida READ linhaEscolhida NOTIFY linhaEscolhidaChanged)
    // The channel in the preview ({} when off) and the preview's identity,
    // "stage-" and its id ("" when off): a new identity is a new player.
    Q_PROPERTY(QVariantMap noPalco READ noPalco NOTIFY noPalcoChanged)
    Q_PROPERTY(QString chavePalco READ chavePalco NOTIFY noPalcoChanged)
    Q_PROPERTY(velora::LeitorPega* pega READ pega CONSTANT)
    // The selected channel's day guide, its current entry (entradaParaQml;
    // {} when none) and the three coming ones ({} where there is none).
    Q_PROPERTY(velora::ModeloGuia* guia READ guia CONSTANT)
    Q_PROPERTY(QVariantMap programaAtual READ programaAtual NOTIFY guiaChanged)
    Q_PROPERTY(QVariantList aSeguir READ aSeguir NOTIFY guiaChanged)

public:
    explicit DiretoState(QObject* parent = nullptr);
    ~DiretoState() override;

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    // Registers with the stage switch and starts init without waiting.
    void iniciar();

    QCoro::Task<> init();
    QCoro::Task<> load();
    // The end of a load: applies the list asked for, unless a newer load started since.
    QCoro::Task<> aplicarLista(quint64 carga, QCoro::Task<Resultado<QList<XtItem>>> pedido);
    // The viewer's choice: selects the channel and previews it.
    QCoro::Task<> select(XtItem canal);

    // Chips, rows and the stage's buttons.
    Q_INVOKABLE void escolherFavoritos();
    Q_INVOKABLE void escolherCategoria(const QString& id);
    Q_INVOKABLE void selecionar(int linha);  // a row of the list shown
    // ↑/↓ in the channel list: the previous/next row (the first when none is selected).
    Q_INVOKABLE void mover(int passo);
    Q_INVOKABLE void verAgora();
    Q_INVOKABLE void ecraInteiro();
    Q_INVOKABLE void parar();
    // Reached through the stage switch (leaving the section, a full-window
    // player, quitting).
    void desligarPalco();

    [[nodiscard]] QVariantList categorias() const { return m_categoriasQml; }
    [[nodiscard]] QString categoria() const { return m_categoria; }
    [[nodiscard]] bool soFavoritos() const { return m_soFavoritos; }
    [[nodiscard]] ModeloCatalogo* lista() const;
    [[nodiscard]] ModeloCatalogo* canais() const { return m_canais; }
    [[nodiscard]] QString contagem() const;
    [[nodiscard]] QVariantMap escolhido() const;
    [[nodiscard]] QString escolhidoId() const;
    [[nodiscard]] int linhaEscolhida() const;
    [[nodiscard]] QVariantMap noPalco() const;
    [[nodiscard]] QString chavePalco() const;
    [[nodiscard]] LeitorPega* pega() const { return m_pega; }
    [[nodiscard]] ModeloGuia* guia() const { return m_modeloGuia; }
    [[nodiscard]] QVariantMap programaAtual() const;
    [[nodiscard]] QVariantList aSeguir() const;
    [[nodiscard]] const QList<EpgEntry>& guiaEntradas() const { return m_guia; }
    [[nodiscard]] const std::optional<XtItem>& escolhidoItem() const { return m_escolhido; }

signals:
    void categoriasChanged();
    void listaChanged();
    void contagemChanged();
    void escolhidoChanged();
    void linhaEscolhidaChanged();
    void noPalcoChanged();
    void guiaChanged();
    // init ended, and each load (applied, failed or dropped as stale; tests wait on them).
    void iniciado();
    void carregado();
    // After a list was applied and its rows drawn: the stage took a channel,
    // or left it to one the viewer picked meanwhile (tests wait on it).
    void escolhaAutomaticaFeita();

private:
    QCoro::Task<> escolher(XtItem canal, bool previa);
    void setNoPalco(std::optional<XtItem> canal);
    void atualizarFavoritos();

    QList<XtCat> m_categorias;
    QVariantList m_categoriasQml;  // m_categorias as QML reads it
    QString m_categoria = QStringLiteral("*");
    bool m_soFavoritos = false;
    ModeloCatalogo* m_canais;
    ModeloCatalogo* m_favoritos;
    std::optional<XtItem> m_escolhido;
    int m_selecoes = 0;  // selections made so far; a late automatic one yields to them
    std::optional<XtItem> m_noPalco;
    LeitorPega* m_pega;
    QList<EpgEntry> m_guia;
    ModeloGuia* m_modeloGuia;
    bool m_iniciado = false;
};

}  // namespace velora
