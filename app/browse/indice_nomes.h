#pragma once
// The names of a listing folded to lower case once, laid end to end in one
// buffer, so a query is one substring search over contiguous memory instead
// of a lower-casing and a search per item: a query that matches nothing in
// 150 000 films scans the buffer once. Built when the listing arrives (on a
// worker: it is pure), read from any thread.
#include "models/xt_item.h"

#include <QList>
#include <QString>

namespace velora {

class IndiceNomes {
public:
    IndiceNomes() = default;
    explicit IndiceNomes(const QList<XtItem>& itens);

    // The indexes of the first `limite` items, in list order, whose name in
    // lower case contains `consulta` in lower case (no accent folding).
    [[nodiscard]] QList<qint32> procurar(const QString& consulta, qsizetype limite) const;
    [[nodiscard]] qsizetype tamanho() const { return m_inicios.size(); }

private:
    QString m_nomes;          // folded names, each followed by the separator
    QList<qint32> m_inicios;  // where each item's name starts in m_nomes
};

}  // namespace velora
