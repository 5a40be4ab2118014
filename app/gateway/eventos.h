#pragma once
// The envelope and the scrubbing of telemetry events (Gateway::event sends them).
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

namespace velora {

class Eventos {
public:
    Eventos() = delete;
    // Addresses, authorization values, user names, passwords, tokens and the
    // credentials inside stream paths are replaced before anything is sent.
    [[nodiscard]] static QString redactEventText(const QString& texto);
    [[nodiscard]] static QJsonValue redactEventValue(const QJsonValue& v);
    // {"type": ..., "data": {"os", "appVersion", caller's entries...}} scrubbed.
    [[nodiscard]] static QByteArray envelope(const QString& tipo, const QVariantMap& dados);
};

}  // namespace velora
