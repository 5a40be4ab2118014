#pragma once
// The simulator the benchmarks measure against: velora-sim in a process of
// its own (its memory is not ours), the gateway settings and trusted CA
// pointed at it, and the demo session on it.
#include "base/definicoes.h"
#include "base/rede.h"
#include "bench/comum.h"
#include "gateway/gateway.h"
#include "gateway/teste_gateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace velora::bench {

// Starts velora-sim (beside this program) with the demo data, its state in
// `pasta`, and `argumentos`; then points the gateway settings and the trusted
// CA at it. False, with the reason on standard error, when it has not come up
// within `ms`.
inline bool simuladorEmProcesso(QProcess& sim, const QString& pasta, const QStringList& argumentos, int ms = 180000) {
    sim.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velora-sim")),
              QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo"),
                          QStringLiteral("--state-dir"), pasta} +
                  argumentos);
    QString linha;
    while (sim.waitForReadyRead(ms)) {
        linha += QString::fromUtf8(sim.readAllStandardOutput());
        if (linha.contains(u'\n')) break;
    }
    const auto m = QRegularExpression(QStringLiteral(R"(a servir (\S+) \(CA em (.+)\))")).match(linha);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "velora-sim did not start: %s %s\n", qPrintable(linha),
                     sim.readAllStandardError().constData());
        return false;
    }
    Definicoes d = Definicoes::atual();
    d.gatewayUrl = m.captured(1);
    Definicoes::substituirParaTestes(d);
    QFile ca(m.captured(2));
    if (!ca.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the simulator's CA: %s\n", qPrintable(m.captured(2)));
        return false;
    }
    Rede::confiarCa(ca.readAll());
    return true;
}

// Signs in as the simulator's demo account, with a fixed hardware id. False,
// with the reason on standard error, when the login fails.
inline bool entrarComoDemo() {
    TesteGateway::definirFonteHardware([]() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    });
    const auto sessao = esperar(Gateway::login(QStringLiteral("demo"), QStringLiteral("velora")));
    if (!sessao) std::fprintf(stderr, "login failed: %s\n", qPrintable(sessao.erro()));
    return bool(sessao);
}

}  // namespace velora::bench
