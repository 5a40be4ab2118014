// Hostile gateway answers against the real request path, with the peak
// resident memory (VmHWM) after each: an answer's bound must keep memory flat
// whatever the gateway sends. The simulator is embedded; its generated bodies
// are never held whole, so the figures are the app's own.
//
//   hostil_bench
#include "bench/comum.h"
#include "base/definicoes.h"
#include "base/rede.h"
#include "base/reinicio.h"
#include "gateway/gateway.h"
#include "gateway/teste_gateway.h"
#include "gateway/listagem.h"
#include "sim/simulador.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <cstdio>
#include <functional>

using namespace velora;
using velora::bench::esperar;

namespace {

// VmHWM is a high-water mark that does not fall when memory is released, so a row includes the
// peak of the cases before it and only its rise over the previous row belongs to that case. A
// negative reading is passed on undivided, because -1 / 1024 would truncate to 0 and look like a
// measurement.
qint64 picoMb() {
    const qint64 kb = bench::kbDe("VmHWM:");
    return kb < 0 ? kb : kb / 1024;
}

// A failure becomes text instead of ending the run, so a refused answer is still printed as a row
// of the table.
QCoro::Task<QString> listagem() {
    const auto itens = co_await Gateway::items(QStringLiteral("movie"), QStringLiteral("*"));
    if (itens.ok()) co_return QStringLiteral("%1 itens").arg(itens->size());
    co_return QStringLiteral("falha: ") + itens.erro();
}

QCoro::Task<QString> hello() {
    const auto r = co_await Gateway::connect();
    if (r.ok()) co_return QStringLiteral("sessão");
    co_return QStringLiteral("falha: ") + r.erro();
}

// The result is read as a plain list with no error to inspect, so this row can only show a count.
QCoro::Task<QString> guia() {
    const auto l = co_await Gateway::dayEpg(QStringLiteral("1"));
    co_return QStringLiteral("%1 entradas").arg(l.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sim::Simulador s;
    if (!s.iniciar()) return 1;
    Definicoes d = Definicoes::atual();
    d.gatewayUrl = s.urlBase();
    Definicoes::substituirParaTestes(d);
    Rede::confiarCa(s.caPem());
    Reinicio::tudo();
    TesteGateway::definirFonteHardware(
        []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("0a1b2c3d"); });
    s.servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("Ana"));
    const QString sn = esperar(Gateway::deviceSn());
    const QString token = s.servico().registarDispositivo(sn, QStringLiteral("ana"));

    constexpr qint64 k800MB = 800LL << 20;
    // One element over the limit: a limit of 3 would give "[{},{},{},{}]", four elements, with the
    // last one written apart so that no comma trails.
    const QByteArray muitas = "[" + QByteArray("{},").repeated(LeitorListagem::kMaximoElementos) + "{}]";
    // `correr` holds the function and not a started task, so no request leaves before the loop has
    // set the case's answer.
    struct Caso {
        const char* nome;
        QString caminho;
        sim::Resposta resposta;
        std::function<QCoro::Task<QString>()> correr;
    };
    // In the 4 MiB entry the name alone fills kMaximoElemento, and the 11 bytes of JSON around it
    // push the object past the bound.
    const QList<Caso> casos = {
        {"hello 800 MB", "/api/v1/pc/hello", sim::Resposta{.corpo = "{}", .corpoGerado = k800MB}, hello},
        {"hello chunked sem fim", "/api/v1/pc/hello", sim::Resposta{.corpo = "{}", .semFim = true}, hello},
        {"guia 800 MB", "/api/v1/xt", sim::Resposta{.corpo = "{}", .corpoGerado = k800MB}, guia},
        {"guia chunked sem fim", "/api/v1/xt", sim::Resposta{.corpo = "{}", .semFim = true}, guia},
        {"listagem entrada de 4 MiB", "/api/v1/xt",
         sim::Resposta{.corpo = "[{\"name\":\"" + QByteArray(LeitorListagem::kMaximoElemento, 'x') + "\"}]"}, listagem},
        {"listagem com demasiadas entradas", "/api/v1/xt", sim::Resposta{.corpo = muitas}, listagem},
        {"listagem chunked sem fim", "/api/v1/xt", sim::Resposta{.corpo = "{}", .semFim = true}, listagem},
    };
    std::printf("%-36s %-60s %8s %10s\n", "caso", "resultado", "ms", "pico MB");
    for (const Caso& c : casos) {
        // Guide and listing cases share one path, so the previous answer is cleared first; the
        // token is set again so that each case starts with the same one.
        s.limparRoteiros();
        s.roteiro(c.caminho, c.resposta);
        TesteGateway::definirToken(token);
        QElapsedTimer t;
        t.start();
        const QString r = esperar(c.correr());
        std::printf("%-36s %-60s %8lld %10lld\n", c.nome, qPrintable(r.left(60)), t.elapsed(), picoMb());
        // Flushed per row, so finished results survive if a later case hangs or kills the process.
        std::fflush(stdout);
    }
    // Drops the kept connections while the simulator is still running.
    Rede::gestor()->clearConnectionCache();
    s.parar();
    return 0;
}
