#include "indice_nomes.h"

#include <algorithm>
#include <functional>

namespace velora {
namespace {

// Ends each name. A query holding it could match across two names, so such a
// query matches nothing (a name holding it has it replaced by a space).
constexpr char16_t kSeparador = u'\n';

}  // namespace

IndiceNomes::IndiceNomes(const QList<XtItem>& itens) {
    qsizetype total = 0;
    for (const XtItem& it : itens) total += it.name.size() + 1;
    m_nomes.reserve(total);
    m_inicios.reserve(itens.size());
    for (const XtItem& it : itens) {
        m_inicios.append(qint32(m_nomes.size()));
        QString nome = it.name.toLower();
        nome.replace(QChar(kSeparador), QLatin1Char(' '));
        m_nomes += nome;
        m_nomes += QChar(kSeparador);
    }
}

QList<qint32> IndiceNomes::procurar(const QString& consulta, qsizetype limite) const {
    QList<qint32> r;
    if (consulta.isEmpty() || limite <= 0 || consulta.contains(QChar(kSeparador))) return r;
    const QString q = consulta.toLower();
    const char16_t* inicio = reinterpret_cast<const char16_t*>(m_nomes.constData());
    const char16_t* fim = inicio + m_nomes.size();
    const auto* qi = reinterpret_cast<const char16_t*>(q.constData());
    const std::boyer_moore_horspool_searcher procura(qi, qi + q.size());
    const char16_t* p = inicio;
    while (p < fim) {
        const char16_t* achado = std::search(p, fim, procura);
        if (achado == fim) break;
        const auto pos = qint32(achado - inicio);
        // The item whose name holds the match: the last start at or before it.
        const auto it = std::upper_bound(m_inicios.cbegin(), m_inicios.cend(), pos) - 1;
        const auto indice = qint32(it - m_inicios.cbegin());
        r.append(indice);
        if (r.size() >= limite) break;
        // On to the next name: one match per item.
        const qint32 seguinte = indice + 1 < m_inicios.size() ? m_inicios[indice + 1] : qint32(m_nomes.size());
        p = inicio + seguinte;
    }
    return r;
}

}  // namespace velora
