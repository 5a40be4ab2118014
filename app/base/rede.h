#pragma once
// The process-wide HTTP client settings: every QNetworkAccessManager of the app
// comes from here (gateway requests, brand logo, images loaded by QML), so they
// all share the same certificate validation and the same extra trusted CA.
#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>

class QNetworkAccessManager;
class QQmlEngine;

namespace velora {

class Rede final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // Installs the factory on the QML engine and the SSL defaults process-wide.
    static void instalar(QQmlEngine* engine);
    // The manager of the user-interface thread, made on first use.
    [[nodiscard]] static QNetworkAccessManager* gestor();
    // Standard validation plus, in demo and test builds, the simulator's CA.
    [[nodiscard]] static QSslConfiguration configuracaoSsl();
    // Aborts every request still open on the user-interface thread's manager:
    // at quit, work in flight ends (its coroutine resumes with a failure and
    // finishes) instead of being abandoned with the process.
    static void abortarPedidos();
    // A request of this thread's manager is still open.
    [[nodiscard]] static bool haPedidosAbertos();
    // A request that `gestor` made is still open.
    [[nodiscard]] static bool haPedidosAbertos(const QNetworkAccessManager* gestor);
    // At quit, once the event loop has stopped: a request made from now on
    // ends at once as an aborted one does, and nothing goes out. Work that
    // goes on to its next request when one fails (the radio's categories)
    // then ends too, instead of keeping a request open past the last round.
    static void encerrar();
    [[nodiscard]] static bool encerrada();
    // Test seam: trust one more CA (PEM) from now on.
    static void confiarCa(const QByteArray& pem);
};

}  // namespace velora
