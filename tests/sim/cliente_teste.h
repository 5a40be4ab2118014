#pragma once
// A small HTTPS client for the simulator's tests: trusts the simulator's CA,
// builds the three header sets itself (the signature computed here, not with the
// simulator's own code) and waits for answers without blocking the server.

#include "sim/simulador.h"

#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>

namespace velora::teste {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct Resultado {
    int status = 0;
    QByteArray corpo;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> cabecalhos;
    QSslCertificate certificado;  // the server's

    [[nodiscard]] QByteArray cabecalho(const QByteArray& nome) const {
        for (const auto& [n, v] : cabecalhos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
};

class ClienteTeste {
public:
    explicit ClienteTeste(sim::Simulador& s) : sim_(s), rede_(std::make_unique<QNetworkAccessManager>()) {}

    [[nodiscard]] static QByteArray hmacHex(const QByteArray& segredo, const QByteArray& mensagem) {
        return QMessageAuthenticationCode::hash(mensagem, segredo, QCryptographicHash::Sha256).toHex();
    }

    // "X-Api-Key" plus the signature of alvo (path and raw query) at time ts.
    [[nodiscard]] Cabecalhos assinados(const QByteArray& alvo, qint64 ts) const {
        const QByteArray t = QByteArray::number(ts);
        return {{"X-Api-Key", sim_.chave().toUtf8()},
                {"X-VL-Ts", t},
                {"X-VL-Sig", hmacHex(sim_.segredo().toUtf8(), t + '.' + alvo)}};
    }
    [[nodiscard]] Cabecalhos sessao(const QString& token) const {
        return {{"X-Api-Key", sim_.chave().toUtf8()}, {"Authorization", "Bearer " + token.toUtf8()}};
    }
    [[nodiscard]] Cabecalhos chave() const { return {{"X-Api-Key", sim_.chave().toUtf8()}}; }

    // Starts a request; alvo is path and query exactly as they go on the wire.
    QNetworkReply* enviar(const QByteArray& metodo, const QByteArray& alvo, const Cabecalhos& cabecalhos,
                          const QByteArray& corpo = {}) {
        QNetworkRequest pedido(QUrl::fromEncoded(sim_.urlBase().toUtf8() + alvo, QUrl::StrictMode));
        QSslConfiguration tls = pedido.sslConfiguration();
        tls.addCaCertificates(QSslCertificate::fromData(sim_.caPem()));
        pedido.setSslConfiguration(tls);
        for (const auto& [n, v] : cabecalhos) pedido.setRawHeader(n, v);
        if (!corpo.isEmpty()) pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return rede_->sendCustomRequest(pedido, metodo, corpo);
    }

    static Resultado esperar(QNetworkReply* r) {
        if (!r->isFinished()) QSignalSpy(r, &QNetworkReply::finished).wait(20000);
        Resultado res;
        res.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        res.corpo = r->isOpen() ? r->readAll() : QByteArray();
        res.erro = r->error();
        res.cabecalhos = r->rawHeaderPairs();
        res.certificado = r->sslConfiguration().peerCertificate();
        r->deleteLater();
        return res;
    }

    Resultado get(const QByteArray& alvo, const Cabecalhos& cabecalhos) {
        return esperar(enviar("GET", alvo, cabecalhos));
    }
    Resultado post(const QByteArray& alvo, const Cabecalhos& cabecalhos, const QByteArray& corpo = {}) {
        return esperar(enviar("POST", alvo, cabecalhos, corpo));
    }

private:
    sim::Simulador& sim_;
    std::unique_ptr<QNetworkAccessManager> rede_;
};

}  // namespace velora::teste
