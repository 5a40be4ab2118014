#pragma once
// What every section that loads from the gateway shares: whether it is still
// loading (the progress ring shows while it is), and numbered loads, so that
// when the viewer changes their mind (another category, another query) the
// newest load wins and an older answer arriving late is dropped.
#include <QObject>
#include <QQmlEngine>

namespace velora {

class SecaoCarregavel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool aCarregar READ aCarregar NOTIFY aCarregarChanged)

public:
    explicit SecaoCarregavel(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool aCarregar() const { return m_aCarregar; }

signals:
    void aCarregarChanged();

protected:
    void setACarregar(bool v) {
        if (v == m_aCarregar) return;
        m_aCarregar = v;
        emit aCarregarChanged();
    }
    // A new load: its number, which makes every earlier one stale.
    [[nodiscard]] quint64 novaCarga() { return ++m_cargas; }
    // Whether load `n` is still the newest (its answer may be shown).
    [[nodiscard]] bool eAMaisRecente(quint64 n) const { return n == m_cargas; }
    [[nodiscard]] quint64 cargas() const { return m_cargas; }

private:
    bool m_aCarregar = true;  // nothing loaded yet
    quint64 m_cargas = 0;
};

}  // namespace velora
