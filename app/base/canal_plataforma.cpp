#include "canal_plataforma.h"
#include "espera_sinal.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

namespace velora {
namespace {

VeloraHost g_host{};
bool g_instalado = false;

// Receives the runner's reply, which may arrive before or after we start waiting.
class Espera : public QObject {
    Q_OBJECT
public:
    bool chegou = false;
    QByteArray bytes;
    void entregar(const unsigned char* data, size_t len) {
        if (chegou) return;  // answered already, at quit
        bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(len));
        chegou = true;
        emit pronta();
    }
signals:
    void pronta();
};

// Calls sent and not yet answered, for encerrar.
std::vector<std::weak_ptr<Espera>> g_porResponder;

void aoResponder(void* ctx, const unsigned char* data, size_t len) {
    // The messenger owns a strong reference until it replies, so the waiter is
    // alive here even when the caller has gone.
    auto* ref = static_cast<std::shared_ptr<Espera>*>(ctx);
    (*ref)->entregar(data, len);
    delete ref;
}

}  // namespace

void CanalPlataforma::instalar(const VeloraHost* host) {
    g_instalado = host && host->send;
    g_host = g_instalado ? *host : VeloraHost{};
}

bool CanalPlataforma::instalado() { return g_instalado; }

void CanalPlataforma::encerrar() {
    g_instalado = false;
    g_host = VeloraHost{};
    const QByteArray fechado = canal::codificarResposta(canal::Resposta::erro(QStringLiteral("channel-closed")));
    for (const std::weak_ptr<Espera>& w : std::exchange(g_porResponder, {})) {
        const std::shared_ptr<Espera> e = w.lock();
        if (!e || e->chegou) continue;
        e->entregar(reinterpret_cast<const unsigned char*>(fechado.constData()), size_t(fechado.size()));
    }
    // The waiting calls resume through queued calls to their waits' own
    // receivers; at quit the event loop has stopped, so they are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QCoro::Task<canal::Resposta> CanalPlataforma::invocar(QString metodo, QVariant argumento) {
    return invocarEm(QByteArrayLiteral(VELORA_PLATFORM_CHANNEL), std::move(metodo), std::move(argumento));
}

QCoro::Task<canal::Resposta> CanalPlataforma::invocarEm(QByteArray nomeCanal, QString metodo, QVariant argumento) {
    if (!g_instalado) co_return canal::Resposta::naoImplementado();
    const QByteArray chamada = canal::codificarChamada({metodo, argumento});
    if (chamada.isEmpty()) co_return canal::Resposta::erro(QStringLiteral("encode-failed"));
    auto espera = std::make_shared<Espera>();
    g_host.send(g_host.hostCtx, nomeCanal.constData(), reinterpret_cast<const unsigned char*>(chamada.constData()),
                size_t(chamada.size()), &aoResponder, new std::shared_ptr<Espera>(espera));
    if (!espera->chegou) {
        std::erase_if(g_porResponder, [](const std::weak_ptr<Espera>& w) { return w.expired(); });
        g_porResponder.push_back(espera);
        co_await esperarSinal(espera.get(), &Espera::pronta);
    }
    const auto descodificada = canal::descodificarResposta(espera->bytes);
    canal::Resposta resposta = canal::Resposta::erro(QStringLiteral("bad-reply"));
    if (descodificada) resposta = *descodificada;
    co_return resposta;
}

}  // namespace velora

#include "canal_plataforma.moc"
