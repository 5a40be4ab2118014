#pragma once
// A poster grid of the home page ("Filmes" or "Séries"): the kind's categories
// as chips, the chosen category's items as posters, three sort orders and a
// typed filter. Lives as long as the home page, so its category, order,
// filter and list survive other sections and pages (the grid keeps its own
// scroll position). Nothing is fetched for a new order or filter; a chip
// fetches the category again, and the answer of a load a later chip has
// superseded is dropped.
#include "models/xt_item.h"
#include "lists/modelo_catalogo.h"
#include "lists/secao_carregavel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>

namespace velora {

class PosterSectionState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // "movie" or "series"; set once, at creation.
    Q_PROPERTY(QString tipo READ tipo WRITE setTipo NOTIFY tipoChanged)
    // [{id, nome}]: "Todos" first, then the gateway's categories.
    Q_PROPERTY(QVariantList categorias READ categorias NOTIFY categoriasChanged)
    Q_PROPERTY(QString categoria READ categoria NOTIFY categoriaChanged)
    Q_PROPERTY(QString ordem READ ordem WRITE setOrdem NOTIFY ordemChanged)
    // The label of the order chosen ("Mais recentes", ...).
    Q_PROPERTY(QString rotuloOrdem READ rotuloOrdem NOTIFY ordemChanged)
    // [{chave, rotulo}] in menu order.
    Q_PROPERTY(QVariantList ordens READ ordens CONSTANT)
    Q_PROPERTY(QString filtro READ filtro WRITE setFiltro NOTIFY filtroChanged)
    // The posters shown: the list sorted and filtered.
    Q_PROPERTY(velora::ModeloCatalogo* lista READ lista CONSTANT)

public:
    explicit PosterSectionState(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    // Starts init once, without waiting (tests call it after setting tipo).
    void iniciar();

    // Asks for the categories once, then loads the selected one.
    QCoro::Task<> init();
    // Fetches the selected category again and shows it sorted and filtered.
    QCoro::Task<> load();
    // Re-sorts the list already loaded by `ordem`; nothing is fetched.
    void ordenar();

    Q_INVOKABLE void escolherCategoria(const QString& id);
    // Pushes the detail page of the item shown at a row.
    Q_INVOKABLE void open(int linha);

    [[nodiscard]] static QString rotuloDe(const QString& ordem);

    [[nodiscard]] QString tipo() const { return m_tipo; }
    void setTipo(const QString& tipo);
    [[nodiscard]] QVariantList categorias() const { return m_categoriasQml; }
    [[nodiscard]] const QList<XtCat>& listaCategorias() const { return m_categorias; }
    [[nodiscard]] QString categoria() const { return m_categoria; }
    [[nodiscard]] QString ordem() const { return m_ordem; }
    void setOrdem(const QString& ordem);
    [[nodiscard]] QString rotuloOrdem() const { return rotuloDe(m_ordem); }
    [[nodiscard]] QVariantList ordens() const;
    [[nodiscard]] QString filtro() const { return m_filtro; }
    void setFiltro(const QString& filtro);
    [[nodiscard]] ModeloCatalogo* lista() const { return m_lista; }

signals:
    void tipoChanged();
    void categoriasChanged();
    void categoriaChanged();
    void ordemChanged();
    void filtroChanged();
    // init ended; each load ended (applied, failed or superseded); a new
    // order or filter is on screen. Tests wait on them.
    void iniciado();
    void carregado();
    void vistaAtualizada();

private:
    void atualizarVista();
    [[nodiscard]] ConsultaCatalogo consulta() const { return {m_ordem, m_filtro}; }

    QString m_tipo;
    QList<XtCat> m_categorias;
    QVariantList m_categoriasQml;  // m_categorias as QML reads it
    QString m_categoria = QStringLiteral("*");
    QString m_ordem = QStringLiteral("novos");
    QString m_filtro;
    bool m_iniciado = false;
    ModeloCatalogo* m_lista;
};

}  // namespace velora
