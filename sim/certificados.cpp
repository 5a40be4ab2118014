/*
 * Makes X.509 certificates with OpenSSL and hands them out in owning pointers. Each one goes
 * through the same steps: a new key, a certificate with serial, dates and names, then the issuer
 * and extensions, and last the signature, which covers everything set before it. The authority is
 * read back from its folder when its two files parse and belong together, and is made anew
 * otherwise. Failure shows as an empty result, so callers test cert before they use the rest.
 */
#include "certificados.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace velora::sim {

// The bodies stand here because certificados.h only forward-declares the OpenSSL types.
void LibertaX509::operator()(X509* x) const { X509_free(x); }
void LibertaChave::operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }

namespace {

struct LibertaBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, LibertaBio>;

// Gives an empty pointer when key generation fails; each caller tests for that.
ChavePtr novaChave() { return ChavePtr(EVP_EC_gen("P-256")); }

// Adds one extension from its text form. emissor is the certificate that an authority key
// identifier is taken from, and is cert itself when it signs itself. The value "hash" is computed
// from cert's public key, so that key must be set first.
bool acrescentarExtensao(X509* cert, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!ext) return false;
    // The certificate gets a copy, placed last (-1), so ext has to be freed here whether or not
    // this worked.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate with a random serial, valid from a day ago for `dias` days.
X509Ptr novoCertificado(EVP_PKEY* chave, const char* nomeComum, long dias) {
    X509Ptr cert(X509_new());
    if (!cert) return {};
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serie[16];
    RAND_bytes(serie, sizeof serie);
    serie[0] &= 0x7f;  // keep it positive
    BIGNUM* bn = BN_bin2bn(serie, sizeof serie, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting a day back keeps the certificate valid for a client whose clock runs up to a day
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -86400);
    // The longest life used here, 3650 days, is 315360000 seconds, which fits even a 32-bit long.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), dias * 86400);
    X509_set_pubkey(cert.get(), chave);
    // The name belongs to the certificate: the entries change it in place, and it must not be
    // freed.
    X509_NAME* nome = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Velora"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(nomeComum), -1, -1, 0);
    return cert;
}

QByteArray pemDe(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char* dados = nullptr;
    // dados points into the BIO's own buffer, so the bytes are copied into the result before bio
    // is freed.
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, n);
}

// With no cipher and no password the key comes out as unencrypted PEM, so the permissions given to
// gravar decide who can read it.
QByteArray pemDe(EVP_PKEY* chave) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, n);
}

// ca is filled only after every step has worked, so a set cert means that the key and the PEM are
// there too.
Autoridade criarAutoridade() {
    Autoridade ca;
    ChavePtr chave = novaChave();
    if (!chave) return ca;
    X509Ptr cert = novoCertificado(chave.get(), "Velora Simulador CA", 3650);
    if (!cert) return ca;
    // Issuer and subject are the same name, which makes this a root.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    if (!acrescentarExtensao(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !acrescentarExtensao(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !acrescentarExtensao(cert.get(), cert.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(cert.get(), chave.get(), EVP_sha256()) == 0)
        return ca;
    ca.pem = pemDe(cert.get());
    ca.cert = std::move(cert);
    ca.chave = std::move(chave);
    return ca;
}

// The BIOs read the callers' bytes in place without copying them. Both parts must parse, the key
// must match the certificate, and the certificate must be able to act as a CA; otherwise the
// result is empty.
Autoridade lerAutoridade(const QByteArray& pemCert, const QByteArray& pemChave) {
    Autoridade ca;
    BioPtr bc(BIO_new_mem_buf(pemCert.constData(), int(pemCert.size())));
    BioPtr bk(BIO_new_mem_buf(pemChave.constData(), int(pemChave.size())));
    X509Ptr cert(PEM_read_bio_X509(bc.get(), nullptr, nullptr, nullptr));
    ChavePtr chave(PEM_read_bio_PrivateKey(bk.get(), nullptr, nullptr, nullptr));
    if (!cert || !chave || X509_check_private_key(cert.get(), chave.get()) != 1) return ca;
    if (X509_check_ca(cert.get()) == 0) return ca;
    ca.pem = pemDe(cert.get());
    ca.cert = std::move(cert);
    ca.chave = std::move(chave);
    return ca;
}

// QSaveFile writes to a temporary file and puts it in place on commit, which also gives false if
// an earlier write failed. The permissions are set before any data goes in.
bool gravar(const QString& caminho, const QByteArray& dados, QFileDevice::Permissions permissoes) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(permissoes);
    f.write(dados);
    return f.commit();
}

}  // namespace

Autoridade carregarOuCriarAutoridade(const QString& pasta, QString* erro) {
    if (pasta.isEmpty()) {
        Autoridade ca = criarAutoridade();
        if (!ca.cert && erro) *erro = QStringLiteral("could not create the CA");
        return ca;
    }
    const QDir dir(pasta);
    const QString caminhoCert = dir.filePath(QStringLiteral("ca.pem"));
    const QString caminhoChave = dir.filePath(QStringLiteral("ca-key.pem"));
    QFile fc(caminhoCert), fk(caminhoChave);
    if (fc.open(QIODevice::ReadOnly) && fk.open(QIODevice::ReadOnly)) {
        // A certificate and a key from different runs fail the match in lerAutoridade and fall
        // through to a new pair.
        Autoridade ca = lerAutoridade(fc.readAll(), fk.readAll());
        if (ca.cert) return ca;
    }
    // Missing or unusable: make a new one. The key goes first, so that a crash
    // between the two writes leaves a pair that is recreated next time.
    Autoridade ca = criarAutoridade();
    if (!ca.cert) {
        if (erro) *erro = QStringLiteral("could not create the CA");
        return ca;
    }
    // mkpath also succeeds when the folder exists. The chain stops at the first failure, and the
    // new CA is then dropped rather than used unsaved.
    if (!QDir().mkpath(pasta) ||
        !gravar(caminhoChave, pemDe(ca.chave.get()), QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !gravar(caminhoCert, ca.pem,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        if (erro) *erro = QStringLiteral("could not write the CA to %1").arg(pasta);
        return {};
    }
    return ca;
}

CertificadoServidor criarCertificadoServidor(const Autoridade& ca) {
    CertificadoServidor s;
    ChavePtr chave = novaChave();
    if (!chave || !ca.cert) return s;
    X509Ptr cert = novoCertificado(chave.get(), "127.0.0.1", 397);
    if (!cert) return s;
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.cert.get()));
    // The authority key identifier is copied from the CA's subject key identifier, and "always"
    // makes this fail if the CA has none. Signing comes last and uses the CA's key, not the new
    // one.
    if (!acrescentarExtensao(cert.get(), ca.cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !acrescentarExtensao(cert.get(), ca.cert.get(), NID_key_usage, "critical,digitalSignature") ||
        !acrescentarExtensao(cert.get(), ca.cert.get(), NID_ext_key_usage, "serverAuth") ||
        !acrescentarExtensao(cert.get(), ca.cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !acrescentarExtensao(cert.get(), ca.cert.get(), NID_subject_key_identifier, "hash") ||
        !acrescentarExtensao(cert.get(), ca.cert.get(), NID_authority_key_identifier, "keyid:always") ||
        X509_sign(cert.get(), ca.chave.get(), EVP_sha256()) == 0)
        return s;
    s.cert = std::move(cert);
    s.chave = std::move(chave);
    return s;
}

CertificadoServidor criarCertificadoAutoassinado() {
    CertificadoServidor s;
    ChavePtr chave = novaChave();
    if (!chave) return s;
    X509Ptr cert = novoCertificado(chave.get(), "127.0.0.1", 397);
    if (!cert) return s;
    // Its own subject as issuer and its own key for the signature leave no chain to an authority.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    if (!acrescentarExtensao(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !acrescentarExtensao(cert.get(), cert.get(), NID_ext_key_usage, "serverAuth") ||
        !acrescentarExtensao(cert.get(), cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        X509_sign(cert.get(), chave.get(), EVP_sha256()) == 0)
        return s;
    s.cert = std::move(cert);
    s.chave = std::move(chave);
    return s;
}

}  // namespace velora::sim
