/*
 * Keeps two parallel lists, the programmes and the row values built from them, with the same index
 * in both. substituir rebuilds both inside a model reset, while atualizar recomputes rows from the
 * stored programmes and announces just the roles that differ.
 */
#include "modelo_guia.h"

#include "programas_palco.h"

namespace velora {

ModeloGuia::ModeloGuia(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: a valid parent is a row, and rows have no children.
int ModeloGuia::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ModeloGuia::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size()) return {};
    const Linha& l = m_linhas[index.row()];
    switch (role) {
    case PapelEntrada: return l.entrada;
    case PapelPodeRever: return l.podeRever;
    default: return {};
    }
}

QHash<int, QByteArray> ModeloGuia::roleNames() const {
    return {{PapelEntrada, "entrada"}, {PapelPodeRever, "podeRever"}};
}

ModeloGuia::Linha ModeloGuia::linhaDe(const EpgEntry& e) const { return {entradaParaQml(e), podeRever(m_arquivo, e)}; }

void ModeloGuia::substituir(QList<EpgEntry> guia, bool arquivo) {
    const int antes = count();
    beginResetModel();
    m_guia = std::move(guia);
    m_arquivo = arquivo;
    m_linhas.clear();
    m_linhas.reserve(m_guia.size());
    for (const EpgEntry& e : m_guia) m_linhas.append(linhaDe(e));
    endResetModel();
    // Sent after endResetModel, so handlers read the finished list; swapping 20 programmes for
    // another 20 sends nothing.
    if (count() != antes) emit countChanged();
}

void ModeloGuia::atualizar() {
    for (qsizetype i = 0; i < m_guia.size(); ++i) {
        Linha nova = linhaDe(m_guia[i]);
        Linha& atual = m_linhas[i];
        QList<int> papeis;
        if (nova.entrada != atual.entrada) papeis << PapelEntrada;
        if (nova.podeRever != atual.podeRever) papeis << PapelPodeRever;
        if (papeis.isEmpty()) continue;
        // The roles are compared before this move, which overwrites the old values they are
        // compared with.
        atual = std::move(nova);
        const QModelIndex m = index(int(i));
        emit dataChanged(m, m, papeis);
    }
}

int ModeloGuia::linhaAgora() const {
    for (qsizetype i = 0; i < m_guia.size(); ++i)
        if (m_guia[i].nowPlaying) return int(i);
    return -1;
}

}  // namespace velora
