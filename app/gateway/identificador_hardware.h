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
    // The files tried in order (tests point this at their own files).
    static inline QStringList caminhos = {QStringLiteral("/sys/class/dmi/id/product_uuid"),
                                          QStringLiteral("/etc/machine-id")};
    // Extracts the identifier from one file's text: a UUID or 32 hex digits.
    [[nodiscard]] static std::optional<QString> extrair(const QString& texto);
};

}  // namespace velora
