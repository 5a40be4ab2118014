#pragma once
// A test's world: a temporary HOME, the embedded simulator on a random port,
// the app's settings pointed at it and its CA trusted, and the gateway's
// process-wide state forgotten. One per test function.
#include "base/definicoes.h"
#include "base/rede.h"
#include "gateway/gateway.h"
#include "gateway/teste_gateway.h"
#include "base/app_paths.h"
#include "base/reinicio.h"
#include "base/resultado.h"
#include "sim/simulador.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <memory>

namespace velora::teste {

// The identifier the fake hardware layer reports: serial MAC-0A1B-2C3D-4E5F.
inline const QString kIdHardware = QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
inline const QString kSnHardware = QStringLiteral("MAC-0A1B-2C3D-4E5F");

class Ambiente {
public:
    Ambiente() {
        QVERIFY(casa.isValid());
        qputenv("HOME", casa.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");  // the support folder follows HOME
        sim = std::make_unique<sim::Simulador>();
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        Definicoes d = Definicoes::atual();
        d.gatewayUrl = sim->urlBase();
        Definicoes::substituirParaTestes(d);
        Rede::confiarCa(sim->caPem());
        Reinicio::tudo();
        TesteGateway::definirEscalaPrazos(1.0);
        TesteGateway::definirFonteHardware([]() -> QCoro::Task<std::optional<QString>> { co_return kIdHardware; });
    }
    ~Ambiente() {
        // Drop the client's kept-alive connections first, or the simulator waits
        // about a second for them to go idle, which adds up over tables of cases.
        Rede::gestor()->clearConnectionCache();
        TesteGateway::definirFonteHardware(nullptr);
        TesteGateway::definirEscalaPrazos(1.0);
        if (sim) sim->parar();
        // The app's requests still open end here, as a cancelled request ends:
        // their coroutines see it and finish now, not at a later test's time-out
        // nor never (a frame left waiting when the process ends is a leak to
        // the leak checker).
        Rede::abortarPedidos();
        // They resume through queued calls; then their replies are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    [[nodiscard]] QString suporte() const { return AppPaths::support(); }
    void escrever(const QString& nome, const QByteArray& conteudo) const {
        QDir().mkpath(suporte());
        QFile f(AppPaths::file(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    [[nodiscard]] QByteArray ler(const QString& nome) const {
        QFile f(AppPaths::file(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Requests the simulator received for a path.
    [[nodiscard]] QList<sim::Pedido> pedidos(const QString& caminho) const {
        QList<sim::Pedido> r;
        for (const auto& p : sim->registo())
            if (p.caminho == caminho) r << p;
        return r;
    }
    // The demo-style account with this device known to the panel.
    QString contaComDispositivo(const QString& sn = kSnHardware) {
        sim->servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("segredo"), QStringLiteral("Ana Lima"));
        return sim->servico().registarDispositivo(sn, QStringLiteral("ana"));
    }

    QTemporaryDir casa;
    std::unique_ptr<sim::Simulador> sim;
};

// The app's requests still open whose address contains a text. A request is
// open from the moment it is made, so one that should not have been made
// shows here at once, before the simulator has logged it. Tests give their
// own simulator's address: requests of an earlier test may still be open.
inline int pedidosAbertos(const QString& contem) {
    int n = 0;
    for (QNetworkReply* r : Rede::gestor()->findChildren<QNetworkReply*>())
        if (r->isRunning() && r->url().toString(QUrl::FullyEncoded).contains(contem)) ++n;
    return n;
}

// Holds the simulator's answers to chosen requests (a scripted handler calls
// esperar) until the test opens it, so a test decides the order in which
// answers arrive. Opened on destruction, so the simulator never waits on it
// when it stops.
class Comporta {
public:
    ~Comporta() { abrir(); }
    void abrir() {
        std::lock_guard l(m_);
        aberta_ = true;
        cv_.notify_all();
    }
    void esperar() {
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return aberta_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool aberta_ = false;
};

// The value of a request that must succeed; a failure fails the test with its text.
template <typename T>
T valorDe(Resultado<T> r) {
    if (!r.ok()) {
        QTest::qFail(qPrintable(r.erro()), __FILE__, __LINE__);
        return T{};
    }
    return std::move(r).valor();
}

// Runs a coroutine to its end in a nested event loop and gives its result,
// rethrowing what it threw (QCoro's own waitFor never returns on an exception).
template <typename T>
T esperar(QCoro::Task<T>&& t) {
    QEventLoop ciclo;
    bool acabou = false;
    std::exception_ptr erro;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> resultado;
    auto corrida = [&](QCoro::Task<T> tarefa) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(tarefa);
                resultado = true;
            } else {
                resultado = co_await std::move(tarefa);
            }
        } catch (...) {
            erro = std::current_exception();
        }
        acabou = true;
        ciclo.quit();
    };
    auto t2 = corrida(std::move(t));
    if (!acabou) ciclo.exec();
    if (erro) std::rethrow_exception(erro);
    if constexpr (!std::is_void_v<T>) return std::move(*resultado);
}

}  // namespace velora::teste
