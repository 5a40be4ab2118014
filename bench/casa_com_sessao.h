#pragma once
// The home folder of a device that already has a session, for an app started
// apart by a benchmark against its embedded simulator.
#include "sim/simulador.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <optional>

namespace velora::bench {

// Prepares `casa`: the device's serial stored, the news already seen (no prompt
// over the page) and the simulator's CA written beside it. Gives the CA file's
// path, or nothing (having said so on standard error) when a file could not
// be written.
inline std::optional<QString> casaComSessao(const QString& casa, const QString& serial, const sim::Simulador& s) {
    const QString suporte = casa + QStringLiteral("/.local/share/Velora");
    QDir().mkpath(suporte);
    const auto escrever = [](const QString& caminho, const QByteArray& dados) {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
    };
    const QString ca = casa + QStringLiteral("/ca.pem");
    const QByteArray vistas = QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})")
                                  .arg(QDateTime::currentSecsSinceEpoch() + 86400)
                                  .toUtf8();
    if (!escrever(suporte + QStringLiteral("/sn.txt"), serial.toUtf8()) ||
        !escrever(suporte + QStringLiteral("/notif.json"), vistas) || !escrever(ca, s.caPem())) {
        std::fprintf(stderr, "cannot prepare the home folder\n");
        return std::nullopt;
    }
    return ca;
}

}  // namespace velora::bench
