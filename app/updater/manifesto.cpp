/*
 * Lists, signs and checks the contents of a folder. Signing and checking share one path: listar
 * walks the folder, serializar turns the sorted entries into compact JSON, and Ed25519 covers
 * those exact bytes. verificar does not compare entry by entry; it rebuilds the bytes from the
 * folder and compares them with the stored ones, so any change to what listar or serializar puts
 * out makes earlier manifests invalid. Nothing is remembered between calls: the manifest and
 * signature in the folder are all that links signing to checking.
 */
#include "manifesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace velora::manifesto {

namespace fs = std::filesystem;

namespace {

// Written into each manifest and required to be equal by verificar, so raising it refuses the
// manifests signed before.
constexpr int kFormato = 1;

// Works on the text of the paths alone, so links are not resolved: with root /a/Velora,
// /a/Velora/bin/x gives "bin/x".
QString relativo(const fs::path& raiz, const fs::path& p) {
    return QString::fromStdString(p.lexically_relative(raiz).generic_string());
}

struct FecharFicheiro {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct LibertarChave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Chave = std::unique_ptr<EVP_PKEY, LibertarChave>;

// Null when the file does not open, holds no readable private key, or holds one of another type;
// callers need only one test.
Chave lerChavePrivada(const QString& pem) {
    std::unique_ptr<std::FILE, FecharFicheiro> f(std::fopen(QFile::encodeName(pem).constData(), "rb"));
    if (!f) return nullptr;
    Chave k(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
    // Another key type would parse too, but the 32-byte public key and 64-byte signature used
    // below hold only for Ed25519.
    if (!k || EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519) return nullptr;
    return k;
}

QByteArray publicaDe(EVP_PKEY* k) {
    QByteArray raw(32, Qt::Uninitialized);
    size_t n = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(k, reinterpret_cast<unsigned char*>(raw.data()), &n) != 1 || n != 32) return {};
    return raw;
}

bool verificarAssinatura(const QByteArray& chavePublica, const QByteArray& mensagem, const QByteArray& assinatura) {
    // fromHex skips characters that are not hexadecimal, so a damaged signature text can arrive
    // here too short; the sizes are settled before OpenSSL reads the buffers.
    if (chavePublica.size() != 32 || assinatura.size() != 64) return false;
    Chave k(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(chavePublica.constData()), 32));
    if (!k) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; it also takes the message in one
    // call, not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.constData()),
                            size_t(assinatura.size()), reinterpret_cast<const unsigned char*>(mensagem.constData()),
                            size_t(mensagem.size())) == 1;
}

// The size is tested before reading, so an oversized file is never loaded; one of exactly `maximo`
// bytes is accepted.
std::optional<QByteArray> lerPequeno(const QString& caminho, qint64 maximo) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maximo) return std::nullopt;
    return f.readAll();
}

// Capitals are refused: serializar writes the key with toHex, in lower case, and the rebuilt bytes
// must match. `n` counts digits, so 64 for a 32-byte key.
bool hexValido(const QString& t, int n) {
    if (t.size() != n) return false;
    return std::all_of(t.begin(), t.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

}  // namespace

// An empty file still has a digest of 64 digits, so an empty result can only mean failure. Reads
// go by 1 MiB: a file of 2.5 MiB takes two full reads and a short one, which ends the loop.
QByteArray sha256DeFicheiro(const QString& caminho) {
    std::unique_ptr<std::FILE, FecharFicheiro> f(std::fopen(QFile::encodeName(caminho).constData(), "rb"));
    if (!f) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
    std::unique_ptr<char[]> bloco(new char[1 << 20]);
    for (;;) {
        const size_t n = std::fread(bloco.get(), 1, 1 << 20, f.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), bloco.get(), n) != 1) return {};
        // A short read means either the end or an error; without ferror, the digest of a partly
        // read file would pass for the whole.
        if (n < (1 << 20)) {
            if (std::ferror(f.get())) return {};
            break;
        }
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &tamanho) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(md), int(tamanho)).toHex();
}

std::optional<QList<Entrada>> listar(const QString& pasta, QString* erro) {
    const fs::path raiz(QFile::encodeName(pasta).toStdString());
    std::error_code ec;
    QList<Entrada> r;
    fs::recursive_directory_iterator it(raiz, fs::directory_options::none, ec);
    const auto falhar = [&](const QString& texto) -> std::optional<QList<Entrada>> {
        if (erro) *erro = texto;
        return std::nullopt;
    };
    if (ec) return falhar(QStringLiteral("não abre %1").arg(pasta));
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) return falhar(QStringLiteral("não lê %1").arg(pasta));
        const fs::path p = it->path();
        const QString rel = relativo(raiz, p);
        // Looks at the link itself, so a link to a folder is recorded as a link instead of being
        // skipped as a folder.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) return falhar(QStringLiteral("não lê %1").arg(rel));
        if (fs::is_directory(st)) continue;
        // The manifest cannot hold its own digest, and both files are written after the listing;
        // counting them would make the list at checking differ from the signed one.
        if (rel == kFicheiro || rel == kAssinatura) continue;
        Entrada e;
        e.caminho = rel;
        if (fs::is_symlink(st)) {
            e.ligacao = QString::fromStdString(fs::read_symlink(p, ec).string());
            if (ec) return falhar(QStringLiteral("não lê a ligação %1").arg(rel));
        } else if (fs::is_regular_file(st)) {
            // Only the owner's bit counts: modes 0755 and 0700 both give true, 0644 gives false.
            e.executavel = (st.permissions() & fs::perms::owner_exec) != fs::perms::none;
            e.sha256 = sha256DeFicheiro(QString::fromStdString(p.string()));
            if (e.sha256.isEmpty()) return falhar(QStringLiteral("não lê %1").arg(rel));
        } else {
            return falhar(QStringLiteral("%1 não é um ficheiro nem uma ligação").arg(rel));
        }
        r << e;
    }
    // The walk's order is unspecified, while the signed bytes depend on it; this comparison does
    // not vary with the locale.
    std::sort(r.begin(), r.end(), [](const Entrada& a, const Entrada& b) { return a.caminho < b.caminho; });
    return r;
}

// QJsonObject keeps its keys sorted, so the order of insertion does not affect the bytes. A link
// to a.so.1 becomes {"caminho":"lib/a.so","ligacao":"a.so.1"}, with neither digest nor executable
// flag.
QByteArray serializar(const QList<Entrada>& entradas, const QByteArray& chavePublica) {
    QJsonArray lista;
    for (const Entrada& e : entradas) {
        QJsonObject o{{QStringLiteral("caminho"), e.caminho}};
        if (!e.ligacao.isEmpty()) {
            o.insert(QStringLiteral("ligacao"), e.ligacao);
        } else {
            o.insert(QStringLiteral("sha256"), QString::fromLatin1(e.sha256));
            o.insert(QStringLiteral("executavel"), e.executavel);
        }
        lista.append(o);
    }
    const QJsonObject m{{QStringLiteral("formato"), kFormato},
                        {QStringLiteral("chave"), QString::fromLatin1(chavePublica.toHex())},
                        {QStringLiteral("entradas"), lista}};
    return QJsonDocument(m).toJson(QJsonDocument::Compact);
}

bool gerarChave(const QString& caminhoPem) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY* bruta = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &bruta) != 1) return false;
    const Chave k(bruta);
    // Opening with "wb" empties an existing file, so a key already at this path is lost; it
    // happens only once the new key exists.
    std::unique_ptr<std::FILE, FecharFicheiro> f(std::fopen(QFile::encodeName(caminhoPem).constData(), "wb"));
    if (!f) return false;
    ::chmod(QFile::encodeName(caminhoPem).constData(), 0600);
    return PEM_write_PrivateKey(f.get(), k.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

QByteArray chavePublicaDe(const QString& chavePrivadaPem) {
    const Chave k = lerChavePrivada(chavePrivadaPem);
    return k ? publicaDe(k.get()) : QByteArray();
}

bool assinarPasta(const QString& pasta, const QString& chavePrivadaPem, QString* erro) {
    const auto falhar = [&](const QString& texto) {
        if (erro) *erro = texto;
        return false;
    };
    const Chave k = lerChavePrivada(chavePrivadaPem);
    if (!k) return falhar(QStringLiteral("%1 não é uma chave privada Ed25519").arg(chavePrivadaPem));
    // listar has already filled `erro`, so its text is passed on untouched.
    const auto entradas = listar(pasta, erro);
    if (!entradas) return false;
    const QByteArray manifesto = serializar(*entradas, publicaDe(k.get()));

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray assinatura(64, Qt::Uninitialized);
    size_t n = size_t(assinatura.size());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &n,
                       reinterpret_cast<const unsigned char*>(manifesto.constData()), size_t(manifesto.size())) != 1)
        return falhar(QStringLiteral("a assinatura falhou"));

    const QDir d(pasta);
    // Each file is replaced whole or not at all, but the two are not replaced together: if the
    // second write fails, a changed manifest stands beside the old signature and verificar answers
    // Invalido.
    for (const auto& [nome, conteudo] : {std::pair{kFicheiro, manifesto}, std::pair{kAssinatura, assinatura.toHex()}}) {
        const QString caminho = d.filePath(nome);
        // QSaveFile does not create missing folders.
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
            return falhar(QStringLiteral("não escreve %1").arg(caminho));
    }
    return true;
}

// The cheap tests and the signature come first, since listar has to hash every file in the folder.
Veredicto verificar(const QString& pasta, const QString& chaveConfiavelHex) {
    const QDir d(pasta);
    // A manifest of a large app is some hundreds of kilobytes; one of megabytes is not ours.
    const auto bytes = lerPequeno(d.filePath(kFicheiro), 16 << 20);
    const auto assinaturaHex = lerPequeno(d.filePath(kAssinatura), 1024);
    if (!bytes || !assinaturaHex) return Veredicto::Invalido;
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) return Veredicto::Invalido;
    const QJsonObject m = doc.object();
    const QString chaveHex = m.value(QStringLiteral("chave")).toString();
    // A missing "formato" reads as 0 and is refused like any other number.
    if (m.value(QStringLiteral("formato")).toInt() != kFormato || !hexValido(chaveHex, 64)) return Veredicto::Invalido;
    const QByteArray chave = QByteArray::fromHex(chaveHex.toLatin1());
    // The key comes from the manifest itself, so success shows only that its holder signed these
    // bytes; whether that key is trusted is decided at the end.
    if (!verificarAssinatura(chave, *bytes, QByteArray::fromHex(assinaturaHex->trimmed()))) return Veredicto::Invalido;

    // The folder as it is must be exactly what was signed: the same entries,
    // and the manifest exactly as this build writes them.
    const auto atual = listar(pasta);
    // One comparison covers missing, added and changed files, link targets and the executable
    // flag.
    if (!atual || serializar(*atual, chave) != *bytes) return Veredicto::Invalido;

    // Reached only by an intact folder, so OutraChave never hides a damaged one. chaveHex is
    // already in lower case, so only the trusted key needs converting.
    if (chaveHex != chaveConfiavelHex.toLower()) return Veredicto::OutraChave;
    return Veredicto::Valido;
}

}  // namespace velora::manifesto
