#pragma once
// The simulator's own certificate authority and the server certificate it signs
// (EC P-256, SHA-256). The CA is kept as "ca.pem" and "ca-key.pem" in a state
// folder, created once and reused, so that a demo build can trust it by path.

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace velora::sim {

struct LibertaX509 {
    void operator()(X509* x) const;
};
struct LibertaChave {
    void operator()(EVP_PKEY* k) const;
};
using X509Ptr = std::unique_ptr<X509, LibertaX509>;
using ChavePtr = std::unique_ptr<EVP_PKEY, LibertaChave>;

struct Autoridade {
    X509Ptr cert;
    ChavePtr chave;
    QByteArray pem;  // the certificate, for clients to trust
};

struct CertificadoServidor {
    X509Ptr cert;
    ChavePtr chave;
};

// Loads the CA from pasta, or creates it there (written atomically, the key
// readable by its owner only). With an empty pasta the CA lives in memory.
// Gives a CA without certificate and fills erro on failure.
[[nodiscard]] Autoridade carregarOuCriarAutoridade(const QString& pasta, QString* erro);

// A fresh certificate for 127.0.0.1 and localhost, signed by the CA.
[[nodiscard]] CertificadoServidor criarCertificadoServidor(const Autoridade& ca);

// A fresh certificate for 127.0.0.1 and localhost that signs itself: a host no
// client trusts unless told to (the image host with a broken certificate).
[[nodiscard]] CertificadoServidor criarCertificadoAutoassinado();

}  // namespace velora::sim
