#pragma once
// The cards of the results list. A refresh changes the rows in place (only the
// rows whose texts differ are told, rows are added or removed at the end), so
// the list keeps its delegates and scroll position and does not flicker every
// minute.
#include "cartao_jogo.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

namespace velora {

class ModeloJogos : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by SportsSectionState.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Papel {
        Quando = Qt::UserRole + 1,
        AoVivo,
        Terminado,
        Competicao,
        CasaNome,
        CasaEmblema,
        ForaNome,
        ForaEmblema,
        Placar,
        Canais,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& pai = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& indice, int papel) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_linhas.size()); }
    [[nodiscard]] const QList<LinhaJogo>& linhas() const { return m_linhas; }
    void substituir(QList<LinhaJogo> linhas);

signals:
    void countChanged();

private:
    QList<LinhaJogo> m_linhas;
};

}  // namespace velora
