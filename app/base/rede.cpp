#include "rede.h"

#include <algorithm>
#include <atomic>

#include "definicoes.h"
#include "limite_sessoes_tls.h"
#include "reinicio.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSslCertificate>
#include <QThread>
#include <QThreadStorage>

namespace velora {
namespace {

QList<QSslCertificate>& extras() {
    static QList<QSslCertificate> lista = [] {
        QList<QSslCertificate> l;
        const QString caminho = Definicoes::atual().extraCaFile;
        if (!caminho.isEmpty()) {
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly)) l = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
        }
        return l;
    }();
    return lista;
}

std::atomic<bool> g_encerrada{false};
[[maybe_unused]] const bool registado = Reinicio::registar([] { g_encerrada = false; });

}  // namespace

QSslConfiguration Rede::configuracaoSsl() {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    if (!extras().isEmpty()) {
        auto cas = c.caCertificates();
        cas += extras();
        c.setCaCertificates(cas);
    }
    return c;
}

void Rede::confiarCa(const QByteArray& pem) {
    extras() += QSslCertificate::fromData(pem, QSsl::Pem);
    QSslConfiguration::setDefaultConfiguration(configuracaoSsl());
}

QNetworkAccessManager* Rede::create(QObject* parent) {
    auto* nam = new QNetworkAccessManager(parent);
    // Images (QML's managers) may follow redirects to other hosts: their
    // requests never carry the gateway's key, signature or token, and must
    // stay so. Gateway requests go through http::pedir, which refuses every
    // redirect per request whatever this policy says.
    nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // OpenSSL's session store in the manager's connections stays small.
    new LimiteSessoesTls(nam);
    return nam;
}

void Rede::instalar(QQmlEngine* engine) {
    // The default configuration is what every request starts from, so setting it
    // here covers managers made by QML as well as ours.
    QSslConfiguration::setDefaultConfiguration(configuracaoSsl());
    // The engine does not own its factory: one for the whole process.
    static Rede fabrica;
    if (engine) engine->setNetworkAccessManagerFactory(&fabrica);
}

void Rede::abortarPedidos() {
    // Replies are children of the manager that made them.
    const auto pedidos = gestor()->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* r : pedidos)
        if (r->isRunning()) r->abort();
}

bool Rede::haPedidosAbertos() { return haPedidosAbertos(gestor()); }

bool Rede::haPedidosAbertos(const QNetworkAccessManager* gestor) {
    // Replies are children of the manager that made them.
    const auto pedidos = gestor->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::any_of(pedidos.begin(), pedidos.end(), [](QNetworkReply* r) { return r->isRunning(); });
}

void Rede::encerrar() { g_encerrada = true; }

bool Rede::encerrada() { return g_encerrada; }

QNetworkAccessManager* Rede::gestor() {
    static QThreadStorage<QNetworkAccessManager*> porFio;
    if (!porFio.hasLocalData()) {
        QSslConfiguration::setDefaultConfiguration(configuracaoSsl());
        Rede fabrica;
        porFio.setLocalData(fabrica.create(nullptr));
    }
    return porFio.localData();
}

}  // namespace velora
