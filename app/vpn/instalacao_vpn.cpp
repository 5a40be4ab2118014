#include "instalacao_vpn.h"

#include "base/recursos.h"
#include "velora/wireproxy_digest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace velora::instalacao {
namespace {

// wireproxy is some 10 MB; anything far past that is not ours.
constexpr qint64 kMaximoExecutavel = 256 << 20;

QString erroFicheiro(const QString& mensagem, const QString& caminho) {
    return QStringLiteral("erro de ficheiro: %1, caminho '%2'").arg(mensagem, caminho);
}

QString erroFormato(const QString& mensagem) { return QStringLiteral("erro de formato: ") + mensagem; }

std::optional<QByteArray> digestDoFicheiro(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return std::nullopt;
    return h.result().toHex();
}

bool tornarExecutavel(const QString& caminho) { return ::chmod(QFile::encodeName(caminho).constData(), 0700) == 0; }

}  // namespace

QString pacotePadrao() { return recursoEmpacotado(QStringLiteral("bin/wireproxy.gz")); }

QByteArray digestPadrao() { return QByteArray(config::wireproxyDigest).toLower(); }

std::optional<QByteArray> gunzip(const QByteArray& dados, qint64 maximo) {
    z_stream z{};
    // 15-bit window, gzip header only (+16).
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char bloco[1 << 16];
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) break;
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
        if (saida.size() > maximo) r = Z_MEM_ERROR;
    } while (r == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    // Trailing bytes after the stream, a truncated stream and a bad checksum all fail.
    if (r != Z_STREAM_END || z.avail_in != 0) return std::nullopt;
    return saida;
}

bool gravarPrivado(const QString& caminho, const QByteArray& conteudo, int permissoes) {
    const QByteArray destino = QFile::encodeName(caminho);
    QByteArray temp = destino + ".XXXXXX";
    // mkstemp creates the file with mode 600: no other user can open it, even
    // empty, so none can hold it open and read what comes later.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode_t(permissoes)) == 0;
    qint64 escrito = 0;
    while (ok && escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.constData() + escrito, size_t(conteudo.size() - escrito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else escrito += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), destino.constData()) == 0;
    if (!ok) ::unlink(temp.constData());
    return ok;
}

std::optional<QString> instalarExecutavel(const QString& executavel, const QString& pacote, const QByteArray& digest) {
    if (QFileInfo::exists(executavel)) {
        if (digestDoFicheiro(executavel) == digest) {
            // The right program: only made runnable again (the outcome is not looked at).
            tornarExecutavel(executavel);
            return std::nullopt;
        }
        // Altered or from another build: it goes, and the packaged copy replaces it.
        QFile::remove(executavel);
    }
    QFile f(pacote);
    if (!f.open(QIODevice::ReadOnly))
        return erroFicheiro(QStringLiteral("não foi possível ler o wireproxy incluído"), pacote);
    const std::optional<QByteArray> programa = gunzip(f.readAll(), kMaximoExecutavel);
    if (!programa) return erroFormato(QStringLiteral("wireproxy incluído está corrompido"));
    if (QCryptographicHash::hash(*programa, QCryptographicHash::Sha256).toHex() != digest)
        return erroFormato(QStringLiteral("wireproxy incluído não passou a validação"));
    const QString pasta = QFileInfo(executavel).absolutePath();
    if (!QDir().mkpath(pasta)) return erroFicheiro(QStringLiteral("não foi possível criar a pasta"), pasta);
    // Runnable from its creation, and only under its name once whole: a start
    // never finds half a program.
    if (!gravarPrivado(executavel, *programa, 0700))
        return erroFicheiro(QStringLiteral("Não foi possível preparar a VPN"), executavel);
    return std::nullopt;
}

std::optional<QString> preparar(const Pedido& p) {
    if (auto erro = instalarExecutavel(p.executavel, p.pacote, p.digest)) return erro;
    const QString pasta = QFileInfo(p.configuracao).absolutePath();
    if (!QDir().mkpath(pasta)) return erroFicheiro(QStringLiteral("não foi possível criar a pasta"), pasta);
    if (!gravarPrivado(p.configuracao, p.textoConf, 0600))
        return erroFicheiro(QStringLiteral("não foi possível escrever a configuração"), p.configuracao);
    return std::nullopt;
}

}  // namespace velora::instalacao
