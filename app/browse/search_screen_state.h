#pragma once
// The search page: the three whole listings (channels, films, series) fetched
// at once when it opens, their names folded once, and up to 40 matches per
// group for what is typed. The matching runs on a worker; each keystroke
// only swaps in the (at most 120) rows found.
#include "indice_nomes.h"
#include "lists/modelo_catalogo.h"
#include "lists/secao_carregavel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <memory>

namespace velora {

class SearchScreenState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The field's text with blanks trimmed at both ends.
    Q_PROPERTY(QString consulta READ consulta NOTIFY consultaChanged)
    Q_PROPERTY(velora::ModeloCatalogo* canais READ canais CONSTANT)
    Q_PROPERTY(velora::ModeloCatalogo* filmes READ filmes CONSTANT)
    Q_PROPERTY(velora::ModeloCatalogo* series READ series CONSTANT)
    // What the body shows: "aCarregar", "vazio" (nothing typed), "nada"
    // (nothing found) or "resultados".
    Q_PROPERTY(QString corpo READ corpo NOTIFY corpoChanged)
    Q_PROPERTY(QString textoNada READ textoNada NOTIFY consultaChanged)

public:
    explicit SearchScreenState(QObject* parent = nullptr);
    ~SearchScreenState() override;

    void classBegin() override {}
    void componentComplete() override { load(); }
    QCoro::Task<> load();

    // Every change of the field's text.
    Q_INVOKABLE void setTexto(const QString& texto);
    Q_INVOKABLE void abrirCanal(int linha);
    Q_INVOKABLE void abrirFilme(int linha);
    Q_INVOKABLE void abrirSerie(int linha);
    static void openLive(const XtItem& item);
    static void openVod(const XtItem& item);

    static constexpr qsizetype kPorGrupo = 40;

    [[nodiscard]] QString consulta() const { return m_consulta; }
    [[nodiscard]] ModeloCatalogo* canais() const { return m_grupos[0]; }
    [[nodiscard]] ModeloCatalogo* filmes() const { return m_grupos[1]; }
    [[nodiscard]] ModeloCatalogo* series() const { return m_grupos[2]; }
    [[nodiscard]] QString corpo() const;
    [[nodiscard]] QString textoNada() const;

signals:
    void consultaChanged();
    void corpoChanged();
    // The rows for the query typed last are in (tests wait on it).
    void resultados();

private:
    // The three listings and their folded names, shared with the worker.
    struct Fontes {
        QList<XtItem> listas[3];
        IndiceNomes indices[3];
    };
    QCoro::Task<> procurar();

    QString m_consulta;
    std::shared_ptr<const Fontes> m_fontes;
    ModeloCatalogo* m_grupos[3];
};

}  // namespace velora
