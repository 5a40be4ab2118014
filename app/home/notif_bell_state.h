#pragma once
// The top bar's bell: the badge with the number of new films and series, and
// the news sheet its click opens with the posters of what was new then.
#include "models/xt_item.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QCoroTask>

namespace velora {

class NotifBellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int contagem READ contagem NOTIFY contagemChanged)
    Q_PROPERTY(bool folhaAberta READ folhaAberta NOTIFY folhaChanged)
    // The sheet's items (XtItem::paraQml), as they were when it opened.
    Q_PROPERTY(QVariantList folha READ folha NOTIFY folhaChanged)

public:
    explicit NotifBellState(QObject* parent = nullptr);

    [[nodiscard]] int contagem() const;
    [[nodiscard]] bool folhaAberta() const { return m_aberta; }
    [[nodiscard]] QVariantList folha() const;

    // A click on the bell: takes the new items, marks them seen (the badge
    // goes at once) and opens the sheet with what was taken.
    Q_INVOKABLE void open();
    Q_INVOKABLE void fecharFolha();
    // A poster of the sheet: the sheet closes and the item's page opens.
    Q_INVOKABLE void abrirItem(int i);

signals:
    void contagemChanged();
    void folhaChanged();

private:
    QCoro::Task<> carregar();
    QList<XtItem> m_folha;
    bool m_aberta = false;
};

}  // namespace velora
