/*
 * Signs an app folder and packs it into a ZIP through libarchive. criarPacote runs the whole job:
 * it signs first, so the manifest is on disk when arquivarPasta walks the tree and hands each
 * entry to an EscritorZip. The writer keeps a sticky state: after the first failure later writes
 * return false at once, and the first message stays readable through erro(). An archive counts as
 * good only once fechar() has returned true.
 */
#include "zip_escrita.h"

#include "updater/manifesto.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>

namespace velora::pacote {

namespace fs = std::filesystem;

namespace {

// Frees the libarchive entry on every return path, including the early ones after a failed header.
struct Entrada {
    archive_entry* e = archive_entry_new();
    ~Entrada() { archive_entry_free(e); }
};

}  // namespace

EscritorZip::EscritorZip(const QString& caminho, bool comprimir) {
    m_a = archive_write_new();
    archive_write_set_format_zip(m_a);
    if (!comprimir) archive_write_set_format_option(m_a, "zip", "compression", "store");
    // A failed open doesn't throw; it shows up as false from the first entry call or from
    // fechar().
    m_ok = archive_write_open_filename(m_a, QFile::encodeName(caminho).constData()) == ARCHIVE_OK;
    if (!m_ok) m_erro = QStringLiteral("não abre %1").arg(caminho);
}

EscritorZip::~EscritorZip() {
    if (m_a) archive_write_free(m_a);
}

// Must run while m_a is still open, since the detail comes from its error string. Always returns
// false, so callers can return it directly.
bool EscritorZip::falhar(const QString& texto) {
    if (m_ok) m_erro = texto + QStringLiteral(": ") + QString::fromUtf8(archive_error_string(m_a));
    m_ok = false;
    return false;
}

bool EscritorZip::pasta(const QString& nome, int modo) {
    if (!m_ok) return false;
    Entrada x;
    archive_entry_set_pathname_utf8(x.e, (nome.endsWith(u'/') ? nome : nome + u'/').toUtf8().constData());
    archive_entry_set_filetype(x.e, AE_IFDIR);
    archive_entry_set_perm(x.e, mode_t(modo));
    // Anything but ARCHIVE_OK counts as failure, libarchive's warnings included.
    if (archive_write_header(m_a, x.e) != ARCHIVE_OK) return falhar(nome);
    return true;
}

bool EscritorZip::ficheiro(const QString& nome, const QByteArray& conteudo, int modo) {
    if (!m_ok) return false;
    Entrada x;
    archive_entry_set_pathname_utf8(x.e, nome.toUtf8().constData());
    archive_entry_set_filetype(x.e, AE_IFREG);
    archive_entry_set_perm(x.e, mode_t(modo));
    archive_entry_set_size(x.e, conteudo.size());
    if (archive_write_header(m_a, x.e) != ARCHIVE_OK) return falhar(nome);
    if (!conteudo.isEmpty() && archive_write_data(m_a, conteudo.constData(), size_t(conteudo.size())) < 0)
        return falhar(nome);
    return true;
}

// Copies in blocks of 1 MiB, so a large file is never held whole in memory: 2.5 MiB takes three
// reads. The size goes into the header before any data.
bool EscritorZip::ficheiroDoDisco(const QString& nome, const QString& caminho, int modo) {
    if (!m_ok) return false;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        // Set by hand, not through falhar(), because the error is Qt's and libarchive has no text
        // for it.
        m_erro = QStringLiteral("não lê %1").arg(caminho);
        m_ok = false;
        return false;
    }
    Entrada x;
    archive_entry_set_pathname_utf8(x.e, nome.toUtf8().constData());
    archive_entry_set_filetype(x.e, AE_IFREG);
    archive_entry_set_perm(x.e, mode_t(modo));
    archive_entry_set_size(x.e, f.size());
    if (archive_write_header(m_a, x.e) != ARCHIVE_OK) return falhar(nome);
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(1 << 20);
        if (bloco.isEmpty()) break;
        if (archive_write_data(m_a, bloco.constData(), size_t(bloco.size())) < 0) return falhar(nome);
    }
    return true;
}

bool EscritorZip::ligacao(const QString& nome, const QString& alvo) {
    if (!m_ok) return false;
    Entrada x;
    archive_entry_set_pathname_utf8(x.e, nome.toUtf8().constData());
    archive_entry_set_filetype(x.e, AE_IFLNK);
    archive_entry_set_perm(x.e, 0777);
    archive_entry_set_symlink_utf8(x.e, alvo.toUtf8().constData());
    if (archive_write_header(m_a, x.e) != ARCHIVE_OK) return falhar(nome);
    return true;
}

bool EscritorZip::fechar() {
    if (!m_a) return m_ok;
    const bool fechou = archive_write_close(m_a) == ARCHIVE_OK;
    // Keeps an earlier error if there is one, and reads libarchive's text before the handle is
    // freed below.
    if (!fechou && m_ok) falhar(QStringLiteral("não termina o arquivo"));
    archive_write_free(m_a);
    // Stops the destructor from freeing it twice; a second fechar() just returns m_ok.
    m_a = nullptr;
    return m_ok && fechou;
}

bool arquivarPasta(EscritorZip& zip, const QString& pasta, const QString& topo) {
    const fs::path raiz(QFile::encodeName(pasta).toStdString());
    std::error_code ec;
    const auto modoDe = [](const fs::file_status& st) { return int(st.permissions() & fs::perms::mask); };
    if (!zip.pasta(topo, modoDe(fs::status(raiz, ec)))) return false;
    // Sorted, so the same folder always makes the same archive.
    std::vector<fs::path> caminhos;
    // Links to folders are not followed by default, so their contents aren't listed.
    for (fs::recursive_directory_iterator it(raiz, ec), fim; !ec && it != fim; it.increment(ec))
        caminhos.push_back(it->path());
    if (ec) return false;
    // Also puts a folder before what it holds: "bin" sorts ahead of "bin/x".
    std::sort(caminhos.begin(), caminhos.end());
    for (const fs::path& p : caminhos) {
        // With raiz "/tmp/app", "/tmp/app/bin/x" becomes "Velora/bin/x".
        const QString nome = topo + u'/' + QString::fromStdString(p.lexically_relative(raiz).generic_string());
        // Looks at the link itself; fs::status would report its target and the link would be lost.
        const fs::file_status st = fs::symlink_status(p, ec);
        if (ec) return false;
        // Stays true for other kinds, such as sockets, which are skipped without failing.
        bool ok = true;
        if (fs::is_symlink(st)) {
            ok = zip.ligacao(nome, QString::fromStdString(fs::read_symlink(p, ec).string()));
        } else if (fs::is_directory(st)) {
            ok = zip.pasta(nome, modoDe(st));
        } else if (fs::is_regular_file(st)) {
            ok = zip.ficheiroDoDisco(nome, QString::fromStdString(p.string()), modoDe(st));
        }
        if (!ok || ec) return false;
    }
    return true;
}

bool criarPacote(const QString& pasta, const QString& chavePrivadaPem, const QString& saida, QString* erro,
                 bool comprimir) {
    if (!manifesto::assinarPasta(pasta, chavePrivadaPem, erro)) return false;
    QFile::remove(saida);
    EscritorZip zip(saida, comprimir);
    if (!arquivarPasta(zip, pasta) || !zip.fechar()) {
        // The writer has no message when the folder walk itself failed, hence the general one.
        if (erro) *erro = zip.erro().isEmpty() ? QStringLiteral("não arquiva %1").arg(pasta) : zip.erro();
        QFile::remove(saida);
        return false;
    }
    return true;
}

}  // namespace velora::pacote
