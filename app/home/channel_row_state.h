#pragma once
// A channel row's programme line: what is on now on the row's own channel.
// A row given another channel (rows are reused as the list scrolls) drops
// what it held and asks again; an answer for a channel it no longer shows is
// ignored. Requests go through FilaAgora, so rows flicked past send none.
// When the programme shown ends, the row asks again on the next minute.
#include "fila_agora.h"

#include <QObject>
#include <QQmlEngine>
#include <optional>

namespace velora {

class ChannelRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString canalId READ canalId WRITE setCanalId NOTIFY canalIdChanged)
    // The answer has arrived (until then the line reads "A carregar…").
    Q_PROPERTY(bool respondido READ respondido NOTIFY agoraChanged)
    // The programme on now: its start ("" when none, or no start), the line's
    // text, and its progress (0 to 1; only shown with a start).
    Q_PROPERTY(QString inicio READ inicio NOTIFY agoraChanged)
    Q_PROPERTY(QString linha READ linha NOTIFY agoraChanged)
    Q_PROPERTY(double progresso READ progresso NOTIFY progressoChanged)

public:
    explicit ChannelRowState(QObject* parent = nullptr);

    [[nodiscard]] QString canalId() const { return m_canalId; }
    void setCanalId(const QString& id);
    [[nodiscard]] bool respondido() const { return m_agora.has_value(); }
    [[nodiscard]] QString inicio() const;
    [[nodiscard]] QString linha() const;
    [[nodiscard]] double progresso() const;

signals:
    void canalIdChanged();
    void agoraChanged();
    void progressoChanged();

private:
    void aoMinuto();
    void pedir();

    QString m_canalId;
    std::optional<NowNext> m_agora;
    FilaAgora::Bilhete m_bilhete;
};

}  // namespace velora
