// The device serial number and the machine identifier it comes from.
#include "gateway.h"
#include "teste_gateway.h"

#include "identificador_hardware.h"
#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/reinicio.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace velora {
namespace {

// The device serial number once known in this process.
std::optional<QString> snAtual;
// Tests stand in for the hardware identifier layer (TesteGateway): it gives
// the platform identifier or nothing.
std::function<QCoro::Task<std::optional<QString>>()> fonteHardware;

// Tests run many flows in one process: the serial is forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] { snAtual.reset(); });

}  // namespace

const std::optional<QString>& Gateway::sn() { return snAtual; }

void Gateway::recuperarSn(const QString& serial) {
    snAtual = serial;
    gravarSn(serial);
}

bool Gateway::snValido(const QString& serial) {
    static const QRegularExpression re(QStringLiteral("^(WIN|MAC)-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$"));
    return re.match(serial).hasMatch();
}

QString Gateway::ficheiroSn() { return AppPaths::file(QStringLiteral("sn.txt")); }

std::optional<QString> Gateway::snGuardado() {
    const auto bytes = ficheiro::ler(ficheiroSn());
    if (!bytes) return std::nullopt;
    const QString serial = QString::fromUtf8(*bytes).trimmed().toUpper();
    if (!snValido(serial)) return std::nullopt;
    return serial;
}

void Gateway::gravarSn(const QString& serial) {
    // A failed write keeps the serial in memory; the next start derives it again.
    ficheiro::gravar(ficheiroSn(), serial.toUtf8());
}

QCoro::Task<QString> Gateway::deviceSn() {
    // QCoro moves from what co_return names: hand it a copy, never the cached value.
    if (snAtual) co_return QString(*snAtual);
    if (auto guardado = snGuardado()) {
        snAtual = *guardado;
        co_return *guardado;
    }
    const QString derivado = co_await snDoHardware();
    // Another call may have settled the serial while we waited.
    if (!snAtual) {
        snAtual = derivado;
        gravarSn(derivado);
    }
    co_return QString(*snAtual);
}

QString Gateway::serialDeId(const QString& machineId) {
    QString id = machineId;
    id.remove(QLatin1Char('-'));
    QStringList grupos;
    for (int k = 0; k < 3; ++k) {
        grupos << (id.size() >= 4 * k + 4 ? id.mid(4 * k, 4).toUpper() : QStringLiteral("0000"));
    }
    return QStringLiteral("MAC-") + grupos.join(QLatin1Char('-'));
}

QCoro::Task<QString> Gateway::snDoHardware() { co_return serialDeId(co_await machineId()); }

QCoro::Task<QString> Gateway::machineId() {
    // (No co_await inside a conditional expression: g++ 12 frees its temporaries early.)
    std::optional<QString> doHardware;
    if (fonteHardware) {
        doHardware = co_await fonteHardware();
    } else {
        doHardware = co_await IdentificadorHardware::ler();
    }
    if (doHardware) co_return doHardware->toLower();

    // Fallback file, created once with random digits and reused afterwards.
    static const QRegularExpression valido(QStringLiteral("^[0-9a-f]{32}$"));
    const QString caminho = AppPaths::file(QStringLiteral("machine-id.txt"));
    if (const auto bytes = ficheiro::ler(caminho)) {
        const QString guardado = QString::fromUtf8(*bytes).trimmed().toLower();
        if (valido.match(guardado).hasMatch()) co_return guardado;
    }
    QByteArray aleatorio(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(aleatorio.begin(), aleatorio.end());
    const QString novo = QString::fromLatin1(aleatorio.toHex());
    if (ficheiro::gravar(caminho, novo.toUtf8())) co_return novo;

    // Nowhere to keep an identifier: derive one from the host name, store nothing.
    co_return QString::fromLatin1(
        QCryptographicHash::hash(QHostInfo::localHostName().toUtf8(), QCryptographicHash::Sha256).toHex());
}

#ifdef VELORA_TEST_SEAMS
void TesteGateway::definirFonteHardware(std::function<QCoro::Task<std::optional<QString>>()> fonte) {
    fonteHardware = std::move(fonte);
}
#endif

}  // namespace velora
