#pragma once
// A day guide as a list QML shows: one row a programme, its values in the
// shape EpgRow reads ("entrada": entradaParaQml, and whether it can be
// replayed). The minute tick moves progress bars and makes finished
// programmes replayable; it changes those rows in place instead of handing
// QML a new list, so a guide the viewer has scrolled stays where it is.
#include "models/epg_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QVariantMap>

namespace velora {

class ModeloGuia : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens' states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Papel {
        PapelEntrada = Qt::UserRole + 1,  // entradaParaQml of the programme
        PapelPodeRever,
    };

    explicit ModeloGuia(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A new guide: one reset. `arquivo`: the channel keeps an archive, so a
    // programme that has ended can be replayed.
    void substituir(QList<EpgEntry> guia, bool arquivo);
    // The clock moved on: rows whose progress or replay changed are updated
    // in place (the rows themselves stay).
    void atualizar();

    // A programme can be replayed when its channel keeps an archive and it has ended.
    [[nodiscard]] static bool podeRever(bool arquivo, const EpgEntry& e) { return arquivo && e.isPast(); }

    [[nodiscard]] int count() const { return int(m_linhas.size()); }
    // The first programme flagged as on now, or -1.
    [[nodiscard]] Q_INVOKABLE int linhaAgora() const;
    [[nodiscard]] const QList<EpgEntry>& entradas() const { return m_guia; }

signals:
    void countChanged();

private:
    struct Linha {
        QVariantMap entrada;
        bool podeRever = false;
    };
    [[nodiscard]] Linha linhaDe(const EpgEntry& e) const;

    QList<EpgEntry> m_guia;
    QList<Linha> m_linhas;
    bool m_arquivo = false;
};

}  // namespace velora
