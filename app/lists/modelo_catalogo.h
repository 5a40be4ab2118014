#pragma once
// The one list model of catalogue lists (channels, films, series, stations,
// search results, favourites). A loaded listing is moved in whole, never row
// by row: 150 000 films are one reset, not 150 000 insertions. The roles are
// named once here; a favourite that changes reaches its own row through the
// observable favourites, without rebuilding the list.
//
// A list may be shown in an order of its own and narrowed by a typed filter
// (the poster grids). The rows shown are then a view over the loaded list (its
// indexes, in order). For a large list the view is computed on a worker thread
// and swapped in whole, together with the list it belongs to. A new view of
// the same list keeps the delegates on screen: the rows both views have change
// their data, and only the difference in length is removed or inserted at the
// end (a reset would destroy and rebuild every delegate in sight). Each order
// of a loaded list is sorted once and kept with it, so choosing an order again,
// or typing under it, is one pass over the list.
#include "models/xt_item.h"

#include <QAbstractListModel>
#include <functional>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace velora {

// How a list is shown: its order and its filter.
struct ConsultaCatalogo {
    // "novos" (added date, newest first), "antigos" (oldest first), "nome"
    // (A to Z ignoring case); anything else keeps the gateway's order.
    QString ordem;
    // Kept are the names whose lower case contains the filter's lower case,
    // exactly as typed (no trimming, no accent folding); empty keeps all.
    QString filtro;

    friend bool operator==(const ConsultaCatalogo&, const ConsultaCatalogo&) = default;
};

// The sorted orders of one loaded list, computed on first use and kept as long
// as the list. Shared with the worker that computes views; the lock guards
// their computation.
struct OrdensDaLista {
    std::mutex trinco;
    std::optional<QList<qint32>> nome, novos, antigos;
    std::optional<bool> temDatas;
};

class ModeloCatalogo : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens' states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Papel {
        PapelId = Qt::UserRole + 1,
        PapelKind,
        PapelNome,
        PapelIcone,  // "" when the item has none
        PapelUrl,
        PapelAdicionado,
        PapelArquivo,
        PapelFavorito,
    };
    Q_ENUM(Papel)

    // Lists up to this size get their view computed on the spot; larger ones
    // on a worker (a view of 150 000 films takes tens of milliseconds).
    static constexpr qsizetype kLimiarFundo = 4000;

    explicit ModeloCatalogo(QObject* parent = nullptr);
    ~ModeloCatalogo() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Replaces the whole list in one reset, shown in the gateway's order
    // unfiltered. Supersedes a view still being computed.
    void substituir(QList<XtItem> itens);
    // Shows `itens` (or, when none, the list already loaded) ordered and
    // filtered by `consulta`, in one reset once the view is ready. A later
    // call (or substituir) supersedes this one: its result is then dropped.
    // Gives true when this call's result was applied.
    QCoro::Task<bool> mostrar(std::optional<QList<XtItem>> itens, ConsultaCatalogo consulta);

    // The loaded list, in the gateway's order (not the rows shown).
    [[nodiscard]] const QList<XtItem>& itens() const { return m_itens; }
    [[nodiscard]] const ConsultaCatalogo& consulta() const { return m_consulta; }
    // The rows shown.
    [[nodiscard]] int count() const;
    // The row of an id, or -1 (an index is built on first use and kept until
    // the next replacement).
    [[nodiscard]] Q_INVOKABLE int indiceDe(const QString& id) const;
    // The item shown at a row.
    [[nodiscard]] const XtItem* item(int linha) const;

    // The view of `consulta` over `itens`: the indexes of the items kept, in
    // their order. `dentroDe`, when given, holds the only indexes that can
    // qualify (the view of a filter the new one narrows), in the same order.
    // `ordens`, when given, keeps the sorted orders of `itens` from one call to
    // the next. Safe on any thread.
    [[nodiscard]] static QList<qint32> vista(const QList<XtItem>& itens, const ConsultaCatalogo& consulta,
                                             const QList<qint32>* dentroDe = nullptr, OrdensDaLista* ordens = nullptr);
    // The sorted order `ordem` of `itens` (computed into `ordens` once), or
    // null for the gateway's order.
    [[nodiscard]] static const QList<qint32>* ordenacao(const QList<XtItem>& itens, const QString& ordem,
                                                        OrdensDaLista& ordens);

    // Blocks until the views worker has finished what it was given. Its
    // results still need the event loop to be applied, so a test can order
    // "computed, not applied yet" against what it does next.
    static void esperarTrabalhador();
    // Gives the views worker a task of its own, ahead of what comes next: a
    // test holds the worker with one, so "still being computed" does not
    // depend on how fast the worker is.
    static void noTrabalhador(std::function<void()> tarefa);

signals:
    void countChanged();

private:
    void favoritoMudou(const QString& kind, const QString& id);
    // A list and the orders sorted for it, which travel together.
    struct ListaCarregada {
        QList<XtItem> itens;
        std::shared_ptr<OrdensDaLista> ordens = std::make_shared<OrdensDaLista>();
    };

    void aplicar(std::optional<ListaCarregada> nova, std::optional<QList<qint32>> linhas, ConsultaCatalogo c);
    void trocarVista(std::optional<QList<qint32>> linhas, ConsultaCatalogo c);
    // Sorts a large list's other orders on the worker while the viewer looks
    // at it, so the first change of order is as quick as the next ones.
    void prepararOrdens();
    [[nodiscard]] int paraIndice(int linha) const;

    QList<XtItem> m_itens;
    // The rows shown, as indexes of m_itens; none: all of them in order.
    std::optional<QList<qint32>> m_linhas;
    ConsultaCatalogo m_consulta;
    // While one view gives way to another: the rows reported, at most.
    std::optional<int> m_limite;
    std::shared_ptr<OrdensDaLista> m_ordens = std::make_shared<OrdensDaLista>();
    // The list of the newest request while its view is computed.
    std::optional<ListaCarregada> m_pendente;
    mutable QHash<QString, int> m_indice;
    int m_geracao = 0;  // the newest request; older results are dropped
    // The same, read by the worker to skip a request superseded before it starts.
    std::shared_ptr<std::atomic<int>> m_vez = std::make_shared<std::atomic<int>>(0);
};

}  // namespace velora
