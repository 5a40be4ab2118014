#pragma once
// The guide section: every live channel on the left, the selected channel's
// day guide on the right, and replay of past programmes of channels that
// keep an archive. Lives as long as the home page; a guide answer for a
// channel no longer selected is dropped.
#include "models/epg_entry.h"
#include "models/xt_item.h"
#include "lists/modelo_catalogo.h"
#include "lists/secao_carregavel.h"
#include "modelo_guia.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <optional>

namespace velora {

class GuideSectionState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(velora::ModeloCatalogo* canais READ canais CONSTANT)
    Q_PROPERTY(QString escolhidoId READ escolhidoId NOTIFY escolhidoChanged)
    Q_PROPERTY(int linhaEscolhida READ linhaEscolhida NOTIFY escolhidoChanged)
    // The selected channel's guide; a programme that has ended on a channel
    // with an archive can be replayed.
    Q_PROPERTY(velora::ModeloGuia* guia READ guia CONSTANT)
    Q_PROPERTY(bool aCarregarGuia READ aCarregarGuia NOTIFY guiaChanged)

public:
    explicit GuideSectionState(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    void iniciar();

    QCoro::Task<> carregar();
    QCoro::Task<> select(XtItem canal);
    QCoro::Task<> replay(EpgEntry entrada);

    Q_INVOKABLE void selecionar(int linha);
    // Replays the guide's entry at this index, when it can be replayed.
    Q_INVOKABLE void rever(int indice);

    [[nodiscard]] ModeloCatalogo* canais() const { return m_canais; }
    [[nodiscard]] QString escolhidoId() const { return m_escolhido ? m_escolhido->id : QString(); }
    [[nodiscard]] int linhaEscolhida() const;
    [[nodiscard]] ModeloGuia* guia() const { return m_guia; }
    [[nodiscard]] bool aCarregarGuia() const { return m_aCarregarGuia; }
    [[nodiscard]] const QList<EpgEntry>& guiaEntradas() const { return m_guia->entradas(); }

signals:
    void escolhidoChanged();
    void guiaChanged();
    // The channels arrived (tests wait on it).
    void carregado();

private:
    ModeloCatalogo* m_canais;
    std::optional<XtItem> m_escolhido;
    ModeloGuia* m_guia;
    bool m_aCarregarGuia = false;
    bool m_iniciado = false;
};

}  // namespace velora
