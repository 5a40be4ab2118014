#pragma once
// The radio section: the service's stations (the live channels of its radio
// categories), fetched once with the home page, played in the full-window
// player.
#include "models/xt_item.h"
#include "lists/modelo_catalogo.h"
#include "lists/secao_carregavel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace velora {

class RadioSectionState : public velora::SecaoCarregavel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(velora::ModeloCatalogo* estacoes READ estacoes CONSTANT)
    // "N estações" (no singular form; 0 while loading or after a failure).
    Q_PROPERTY(QString contagem READ contagem NOTIFY aCarregarChanged)

public:
    explicit RadioSectionState(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    void iniciar();
    QCoro::Task<> carregar();

    // Plays the station of that row; a station without an address does nothing.
    Q_INVOKABLE void tocar(int linha);
    static void play(const XtItem& estacao);

    [[nodiscard]] ModeloCatalogo* estacoes() const { return m_estacoes; }
    [[nodiscard]] QString contagem() const;

signals:
    // The list request ended, applied or failed (tests wait on it).
    void carregado();

private:
    ModeloCatalogo* m_estacoes;
    bool m_iniciado = false;
};

}  // namespace velora
