#pragma once
// The seasons and episodes panel of a series: which season is shown, its
// heading and its episode cards. The seasons come in display order (as the
// detail page hands them over: [{nome, ficha, episodios}]) and are not
// reordered here.
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace velora {

class TemporadasState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList temporadas READ temporadas WRITE setTemporadas NOTIFY temporadasChanged)
    // Index of the season shown; back to 0 when a new list does not have it.
    Q_PROPERTY(int escolhida READ escolhida WRITE setEscolhida NOTIFY escolhidaChanged)
    // The caption and the chips show only with more than one season.
    Q_PROPERTY(bool variasTemporadas READ variasTemporadas NOTIFY temporadasChanged)
    // [{rotulo, selecionada}] in list order.
    Q_PROPERTY(QVariantList fichas READ fichas NOTIFY escolhidaChanged)
    // "Temporada 1 · 3 episódios"; "" when there are no seasons.
    Q_PROPERTY(QString cabecalho READ cabecalho NOTIFY escolhidaChanged)
    Q_PROPERTY(QVariantList episodios READ episodios NOTIFY escolhidaChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QVariantList temporadas() const { return m_temporadas; }
    void setTemporadas(const QVariantList& temporadas);
    [[nodiscard]] int escolhida() const { return m_escolhida; }
    void setEscolhida(int i);
    [[nodiscard]] bool variasTemporadas() const { return m_temporadas.size() > 1; }
    [[nodiscard]] QVariantList fichas() const;
    [[nodiscard]] QString cabecalho() const;
    [[nodiscard]] QVariantList episodios() const;

signals:
    void temporadasChanged();
    void escolhidaChanged();

private:
    // The season shown: escolhida clamped to the list.
    [[nodiscard]] QVariantMap atual() const;

    QVariantList m_temporadas;
    int m_escolhida = 0;
};

}  // namespace velora
