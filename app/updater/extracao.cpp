#include "extracao.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <sys/stat.h>

namespace velora::extracao {

namespace {

struct LerArquivo {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct EscreverDisco {
    void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path made only of plain names: no empty start, no "." or "..".
bool caminhoSeguro(const QString& caminho) {
    if (caminho.isEmpty() || caminho.startsWith(u'/') || caminho.contains(u'\\') || caminho.contains(QChar(0)))
        return false;
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    if (partes.isEmpty()) return false;
    for (const QString& p : partes)
        if (p == QLatin1String("..")) return false;
    return true;
}

// Whether a link at `caminho` (relative to the stage) pointing at `alvo`
// stays inside the stage, read as written: no absolute target, and its ".."
// never climbs above the stage's top.
bool ligacaoDentro(const QString& caminho, const QString& alvo) {
    if (alvo.isEmpty() || alvo.startsWith(u'/') || alvo.contains(QChar(0))) return false;
    QStringList pilha = caminho.split(u'/', Qt::SkipEmptyParts);
    pilha.removeLast();  // the link's own folder
    for (const QString& p : alvo.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            if (pilha.isEmpty()) return false;
            pilha.removeLast();
        } else {
            pilha << p;
        }
    }
    return true;
}

}  // namespace

bool extrairZip(const QString& zip, const QString& destino, QString* erro, qint64 maximoBytes) {
    const auto falhar = [&](const QString& texto) {
        if (erro) *erro = texto;
        return false;
    };
    if (!QDir().mkpath(destino)) return falhar(QStringLiteral("não cria %1").arg(destino));
    const QString raiz = QDir(destino).absolutePath();

    std::unique_ptr<archive, LerArquivo> leitor(archive_read_new());
    archive_read_support_format_zip(leitor.get());
    if (archive_read_open_filename(leitor.get(), QFile::encodeName(zip).constData(), 1 << 20) != ARCHIVE_OK)
        return falhar(
            QStringLiteral("não abre o arquivo: %1").arg(QString::fromUtf8(archive_error_string(leitor.get()))));

    std::unique_ptr<archive, EscreverDisco> disco(archive_write_disk_new());
    // Each entry's own path was checked above and is written under the stage
    // as an absolute path (libarchive's own absolute-path refusal would
    // refuse that too); it still refuses ".." and writing through a link.
    archive_write_disk_set_options(disco.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                    ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                    ARCHIVE_EXTRACT_NO_OVERWRITE);

    qint64 total = 0;
    bool vazio = true;
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(leitor.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK)
            return falhar(
                QStringLiteral("arquivo inválido: %1").arg(QString::fromUtf8(archive_error_string(leitor.get()))));
        vazio = false;
        const char* nomeUtf8 = archive_entry_pathname_utf8(e);
        const QString caminho = QString::fromUtf8(nomeUtf8 ? nomeUtf8 : archive_entry_pathname(e));
        if (!caminhoSeguro(caminho)) return falhar(QStringLiteral("caminho recusado: %1").arg(caminho));
        if (archive_entry_hardlink(e)) return falhar(QStringLiteral("ligação física recusada: %1").arg(caminho));
        const mode_t tipo = archive_entry_filetype(e);
        if (tipo == AE_IFLNK) {
            const char* alvoUtf8 = archive_entry_symlink_utf8(e);
            const QString alvo = QString::fromUtf8(alvoUtf8 ? alvoUtf8 : archive_entry_symlink(e));
            if (!ligacaoDentro(caminho, alvo)) return falhar(QStringLiteral("ligação para fora: %1").arg(caminho));
        } else if (tipo != AE_IFREG && tipo != AE_IFDIR) {
            return falhar(QStringLiteral("tipo de entrada recusado: %1").arg(caminho));
        }
        // Permissions as the archive gives them, less set-id and sticky bits.
        archive_entry_set_perm(e, archive_entry_perm(e) & 0777);
        archive_entry_set_pathname_utf8(e, QDir(raiz).filePath(caminho).toUtf8().constData());

        if (archive_write_header(disco.get(), e) != ARCHIVE_OK)
            return falhar(
                QStringLiteral("não extrai %1: %2").arg(caminho, QString::fromUtf8(archive_error_string(disco.get()))));
        if (tipo == AE_IFREG) {
            const void* bloco = nullptr;
            size_t tamanho = 0;
            la_int64_t desvio = 0;
            for (;;) {
                const int rb = archive_read_data_block(leitor.get(), &bloco, &tamanho, &desvio);
                if (rb == ARCHIVE_EOF) break;
                if (rb != ARCHIVE_OK) return falhar(QStringLiteral("arquivo inválido em %1").arg(caminho));
                total += qint64(tamanho);
                if (total > maximoBytes) return falhar(QStringLiteral("arquivo grande demais"));
                if (archive_write_data_block(disco.get(), bloco, tamanho, desvio) != ARCHIVE_OK)
                    return falhar(QStringLiteral("não escreve %1").arg(caminho));
            }
        }
        if (archive_write_finish_entry(disco.get()) != ARCHIVE_OK)
            return falhar(QStringLiteral("não extrai %1").arg(caminho));
    }
    if (vazio) return falhar(QStringLiteral("arquivo vazio"));
    // Folders' own permissions are set at the end, after their contents.
    if (archive_write_close(disco.get()) != ARCHIVE_OK) return falhar(QStringLiteral("não termina a extração"));
    return true;
}

}  // namespace velora::extracao
