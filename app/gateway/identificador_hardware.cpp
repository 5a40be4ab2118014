/*
 * Finds a hardware identifier by trying a list of files in order and taking the first whose text
 * is a usable one. A file that cannot be opened or holds something else passes the turn to the
 * next, and the result is empty when the list runs out.
 */
#include "identificador_hardware.h"

#include <QFile>
#include <QRegularExpression>

namespace velora {

std::optional<QString> IdentificadorHardware::extrair(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(
        "^([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}|[0-9A-Fa-f]{32})$"));
    // The pattern must match the whole text, so the newline that usually ends such a file is
    // trimmed first.
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString id = m.captured(1).toLower();
    // An all-zero UUID is what firmware without one reports; it identifies nothing.
    if (QString(id).remove(QLatin1Char('-')).count(QLatin1Char('0')) == 32) return std::nullopt;
    return id;
}

QStringList IdentificadorHardware::caminhos() {
    return {QStringLiteral("/sys/class/dmi/id/product_uuid"), QStringLiteral("/etc/machine-id")};
}

QCoro::Task<std::optional<QString>> IdentificadorHardware::ler() { return ler(caminhos()); }

QCoro::Task<std::optional<QString>> IdentificadorHardware::ler(QStringList caminhos) {
    for (const QString& caminho : caminhos) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (auto id = extrair(QString::fromUtf8(f.read(256)))) co_return id;
    }
    co_return std::nullopt;
}

}  // namespace velora
