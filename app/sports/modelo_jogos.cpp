/*
 * Serves the cards to the view from one flat list, read by row and role. New content enters
 * through substituir, which compares it with the old rows by position and announces just the
 * differences.
 */
#include "modelo_jogos.h"

namespace velora {

// A valid parent is a row, and rows have no children in a flat list.
int ModeloJogos::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_linhas.size()); }

QVariant ModeloJogos::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= m_linhas.size()) return {};
    const LinhaJogo& l = m_linhas.at(indice.row());
    switch (papel) {
    case Quando: return l.quando;
    case AoVivo: return l.aoVivo;
    case Terminado: return l.terminado;
    case Competicao: return l.competicao;
    case CasaNome: return l.casaNome;
    case CasaEmblema: return l.casaEmblema;
    case ForaNome: return l.foraNome;
    case ForaEmblema: return l.foraEmblema;
    case Placar: return l.placar;
    case Canais: return l.canais;
    default: return {};
    }
}

QHash<int, QByteArray> ModeloJogos::roleNames() const {
    // These names are what QML delegates bind to; each must keep its pairing with the role that
    // data answers.
    return {{Quando, "quando"},         {AoVivo, "aoVivo"},           {Terminado, "terminado"},
            {Competicao, "competicao"}, {CasaNome, "casaNome"},       {CasaEmblema, "casaEmblema"},
            {ForaNome, "foraNome"},     {ForaEmblema, "foraEmblema"}, {Placar, "placar"},
            {Canais, "canais"}};
}

void ModeloJogos::substituir(QList<LinhaJogo> linhas) {
    const qsizetype comuns = qMin(m_linhas.size(), linhas.size());
    // Rows present before and after: told only when their texts changed.
    for (qsizetype i = 0; i < comuns; ++i) {
        if (m_linhas[i] == linhas[i]) continue;
        m_linhas[i] = linhas[i];
        // Without a role list, this tells the view that every role of the row may have changed.
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (linhas.size() > m_linhas.size()) {
        // The range is inclusive and must be announced before the list grows: going from 3 rows to
        // 5 inserts 3 to 4.
        beginInsertRows({}, int(m_linhas.size()), int(linhas.size() - 1));
        for (qsizetype i = m_linhas.size(); i < linhas.size(); ++i) m_linhas.append(linhas[i]);
        endInsertRows();
        emit countChanged();
    } else if (linhas.size() < m_linhas.size()) {
        // Likewise before shrinking: going from 5 rows to 2 removes 2 to 4.
        beginRemoveRows({}, int(linhas.size()), int(m_linhas.size() - 1));
        m_linhas.resize(linhas.size());
        endRemoveRows();
        emit countChanged();
    }
}

}  // namespace velora
