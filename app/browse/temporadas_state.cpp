/*
 * Keeps the season list and the chosen index, and works out the chips, heading and episode cards
 * from them on each read. None of these is stored, so escolhidaChanged is what makes QML read them
 * again.
 */
#include "temporadas_state.h"

#include <algorithm>

namespace velora {

void TemporadasState::setTemporadas(const QVariantList& temporadas) {
    m_temporadas = temporadas;
    if (m_escolhida < 0 || m_escolhida >= m_temporadas.size()) m_escolhida = 0;
    emit temporadasChanged();
    // Sent even when the index stays the same, because the chips, heading and cards depend on the
    // list too.
    emit escolhidaChanged();
}

void TemporadasState::setEscolhida(int i) {
    if (i == m_escolhida) return;
    m_escolhida = i;
    emit escolhidaChanged();
}

QVariantMap TemporadasState::atual() const {
    // An empty list must leave here, as std::clamp needs low <= high and would get 0 and -1. With
    // 3 seasons, a chosen 7 gives index 2.
    if (m_temporadas.isEmpty()) return {};
    const int i = std::clamp(m_escolhida, 0, int(m_temporadas.size()) - 1);
    return m_temporadas[i].toMap();
}

QVariantList TemporadasState::fichas() const {
    QVariantList r;
    for (int i = 0; i < m_temporadas.size(); ++i)
        r.append(QVariantMap{{QStringLiteral("rotulo"), m_temporadas[i].toMap().value(QStringLiteral("ficha"))},
                             {QStringLiteral("selecionada"), i == m_escolhida}});
    return r;
}

QString TemporadasState::cabecalho() const {
    const QVariantMap t = atual();
    if (t.isEmpty()) return {};
    const qsizetype n = t.value(QStringLiteral("episodios")).toList().size();
    // Only 1 takes the singular; an empty season reads "0 episódios".
    return t.value(QStringLiteral("nome")).toString() + QStringLiteral(" · ") + QString::number(n) +
           (n == 1 ? QStringLiteral(" episódio") : QStringLiteral(" episódios"));
}

QVariantList TemporadasState::episodios() const { return atual().value(QStringLiteral("episodios")).toList(); }

}  // namespace velora
