#pragma once
// The signed manifest of an app folder: the SHA-256 of every file the folder
// holds (and the target of every link), signed with Ed25519. It is what makes
// a new copy of the app trustworthy before it replaces the installed one:
// the signature must be valid, every file must be there unchanged and nothing
// may have been added, and the key that signed must be the one this build
// trusts.
//
// The manifest lives inside the folder it describes and is left out of its
// own list, with its signature:
//   share/velora/manifesto.json   {"chave", "entradas": [...], "formato": 1}, compact
//   share/velora/manifesto.sig    the Ed25519 signature of those bytes, in hex
//
// Plain functions over the file system and OpenSSL, shared by the updater,
// the packaging tool and the simulator; no event loop, safe on any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace velora::manifesto {

inline const QString kFicheiro = QStringLiteral("share/velora/manifesto.json");
inline const QString kAssinatura = QStringLiteral("share/velora/manifesto.sig");

struct Entrada {
    QString caminho;    // relative, "/"-separated
    QString ligacao;    // a link's target as written; empty for a file
    QByteArray sha256;  // a file's digest, lower-case hex
    bool executavel = false;
    friend bool operator==(const Entrada&, const Entrada&) = default;
};

// Every file and link under the folder (links are not followed), sorted by
// path, without the manifest and its signature. None (and `erro` set) when the
// folder holds anything else (a device, a socket) or cannot be read.
[[nodiscard]] std::optional<QList<Entrada>> listar(const QString& pasta, QString* erro = nullptr);

// The manifest's bytes for these entries, naming the public key (raw, 32 bytes).
[[nodiscard]] QByteArray serializar(const QList<Entrada>& entradas, const QByteArray& chavePublica);

// Signs the folder in place with the Ed25519 private key in the PEM file:
// writes the manifest and its signature into it.
[[nodiscard]] bool assinarPasta(const QString& pasta, const QString& chavePrivadaPem, QString* erro = nullptr);

// A new Ed25519 key pair, its private key written as PEM (mode 600).
[[nodiscard]] bool gerarChave(const QString& caminhoPem);

// The raw public key (32 bytes) of a PEM private key, or empty.
[[nodiscard]] QByteArray chavePublicaDe(const QString& chavePrivadaPem);

enum class Veredicto {
    Valido,
    Invalido,    // no manifest, a bad signature, or a file missing, extra or changed
    OutraChave,  // valid, but signed by a key that is not the trusted one
};

// Checks the folder against its manifest, then the signer against the trusted
// public key (64 hexadecimal digits).
[[nodiscard]] Veredicto verificar(const QString& pasta, const QString& chaveConfiavelHex);

// The SHA-256 of a file, read piece by piece, in lower-case hex; empty on error.
[[nodiscard]] QByteArray sha256DeFicheiro(const QString& caminho);

}  // namespace velora::manifesto
