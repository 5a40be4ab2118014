#pragma once
// The platform's hardware identifier, behind one narrow call. On macOS it is
// the platform UUID that ioreg reports; on Linux the DMI product UUID when it
// is readable, else the systemd machine id.
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <optional>

namespace velora {

class IdentificadorHardware {
public:
    IdentificadorHardware() = delete;
    // The identifier as lower-case hexadecimal (with or without "-"), or nothing.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> ler();
    // The same from these files, tried in order.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> ler(QStringList caminhos);
    // The platform's files: the DMI product UUID, then the systemd machine id.
    [[nodiscard]] static QStringList caminhos();
    // Extracts the identifier from one file's text: a UUID or 32 hex digits.
    [[nodiscard]] static std::optional<QString> extrair(const QString& texto);
};

}  // namespace velora
