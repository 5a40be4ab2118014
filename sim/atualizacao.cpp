/*
 * Serves an update offer and the archive it points at, in a valid form and in deliberately spoilt
 * ones. oferecer makes the archive for the chosen offer, caches it with its digest and only then
 * switches the offer; the route handlers build their replies from that state. One mutex guards it
 * all and is held while an archive is made, so requests wait meanwhile. definirFonte must come
 * before an offer that needs an archive, and a new folder or key empties the cache, so oferecer
 * has to run again afterwards.
 */
#include "atualizacao.h"

#include "rotas.h"

#include "pacote/zip_escrita.h"
#include "updater/manifesto.h"

#include "velora/build_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>
#include <mutex>

namespace velora::sim {

namespace fs = std::filesystem;

namespace {

const QString kCaminho = QStringLiteral("/transferencias/Velora.zip");
const QString kMover = QStringLiteral("/transferencias/mover.zip");

const QHash<QString, OfertaSim> kNomes = {
    {QStringLiteral("nenhuma"), OfertaSim::Nenhuma},
    {QStringLiteral("valida"), OfertaSim::Valida},
    {QStringLiteral("versao-atual"), OfertaSim::VersaoAtual},
    {QStringLiteral("digest-errado"), OfertaSim::DigestErrado},
    {QStringLiteral("pequena"), OfertaSim::Pequena},
    {QStringLiteral("grande"), OfertaSim::Grande},
    {QStringLiteral("sem-comprimento"), OfertaSim::SemComprimento},
    {QStringLiteral("nao-zip"), OfertaSim::NaoZip},
    {QStringLiteral("redirecao"), OfertaSim::Redirecao},
    {QStringLiteral("nao-confiavel"), OfertaSim::NaoConfiavel},
    {QStringLiteral("adulterada"), OfertaSim::Adulterada},
    {QStringLiteral("ponto-ponto"), OfertaSim::PontoPonto},
    {QStringLiteral("absoluta"), OfertaSim::Absoluta},
    {QStringLiteral("ligacao-fora"), OfertaSim::LigacaoFora},
    {QStringLiteral("outra-chave"), OfertaSim::OutraChave},
    {QStringLiteral("versao-errada"), OfertaSim::VersaoErrada},
};

// Feeds the file to the hash as a device, so a large archive is not loaded whole. The result is
// empty when the file cannot be opened or read.
QByteArray sha256De(const QString& caminho) {
    QFile f(caminho);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return {};
    return h.result().toHex();
}

// Replaces whatever stood at the destination. The parent is created first because copy does not
// make missing parents; if that fails, the copy fails too and its error is the one returned. Links
// are copied as links, not as the files they point at.
bool copiarPasta(const QString& de, const QString& para) {
    std::error_code ec;
    const fs::path destino(QFile::encodeName(para).toStdString());
    fs::remove_all(destino, ec);
    fs::create_directories(destino.parent_path(), ec);
    fs::copy(QFile::encodeName(de).toStdString(), QFile::encodeName(para).toStdString(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
}

// The largest regular file of the folder other than the manifest (changing
// it must be noticed however large it is).
QString umFicheiro(const QString& pasta) {
    QString r;
    // Starts below zero so that an empty file can still be chosen; among equal sizes the first one
    // met stays.
    qint64 maior = -1;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(QFile::encodeName(pasta).toStdString(), ec), fim; !ec && it != fim;
         it.increment(ec)) {
        // is_regular_file follows links, hence the separate link test: appending through a link
        // would change its target instead.
        if (!it->is_regular_file() || it->is_symlink()) continue;
        const QString p = QString::fromStdString(it->path().string());
        if (p.endsWith(manifesto::kFicheiro) || p.endsWith(manifesto::kAssinatura)) continue;
        if (qint64(it->file_size()) > maior) {
            maior = qint64(it->file_size());
            r = p;
        }
    }
    return r;
}

}  // namespace

// State shared by the caller's thread and the route handlers, guarded by m. fazer takes no lock
// itself, so its caller must hold m. pacotes and digestos share their keys, the offer as a number,
// and are filled and emptied together.
struct Atualizacoes::Impl {
    mutable std::mutex m;
    OfertaSim oferta = OfertaSim::Nenhuma;
    QString fonte;
    QString versao = QStringLiteral("0.0.12");
    QString chave = QStringLiteral(VELORA_SIM_CHAVE_ATUALIZACAO);
    QString erro;
    // Deletes its folder on destruction, so the archives last as long as this object.
    QTemporaryDir pasta;
    QHash<int, QString> pacotes;  // the archive made for each offer
    QHash<int, QByteArray> digestos;

    QString caminho(const QString& nome) const { return pasta.filePath(nome); }

    // The offer's archive, made now if it was not yet. Empty on failure (erro set).
    QString fazer(OfertaSim o) {
        const int chaveOferta = int(o);
        // These offers differ from the valid one only in what the reply says or how the file is
        // sent. They share its archive, which is cached under Valida's key and not under their
        // own.
        switch (o) {
        case OfertaSim::VersaoAtual:
        case OfertaSim::DigestErrado:
        case OfertaSim::SemComprimento:
        case OfertaSim::Redirecao:
        case OfertaSim::NaoConfiavel:
        case OfertaSim::VersaoErrada: return fazer(OfertaSim::Valida);
        default: break;
        }
        if (pacotes.contains(chaveOferta)) return pacotes.value(chaveOferta);
        if (fonte.isEmpty()) {
            erro = QStringLiteral("no app folder to offer (definirFonte)");
            return {};
        }
        // Adulterada, for example, has the number 10 and works in "app-10/Velora" and
        // "pacote-10.zip", so offers do not overwrite one another.
        const QString app = caminho(QStringLiteral("app-%1/Velora").arg(chaveOferta));
        const QString zip = caminho(QStringLiteral("pacote-%1.zip").arg(chaveOferta));
        if (!copiarPasta(fonte, app)) {
            erro = QStringLiteral("cannot copy %1").arg(fonte);
            return {};
        }
        QString chaveUsada = chave;
        if (o == OfertaSim::OutraChave) {
            chaveUsada = caminho(QStringLiteral("outra-chave.pem"));
            // The second key is made once and then found again in the temporary folder, even after
            // the cache was emptied.
            if (!QFileInfo::exists(chaveUsada) && !manifesto::gerarChave(chaveUsada)) {
                erro = QStringLiteral("cannot make another key");
                return {};
            }
        }
        if (!manifesto::assinarPasta(app, chaveUsada, &erro)) return {};
        // The change has to follow the signing, or the signature would cover it. The file object
        // closes at the end of this block, which writes the newline to disk before the folder is
        // archived.
        if (o == OfertaSim::Adulterada) {
            QFile f(umFicheiro(app));
            if (!f.open(QIODevice::Append) || f.write("\n") != 1) {
                erro = QStringLiteral("cannot change %1").arg(f.fileName());
                return {};
            }
        }
        pacote::EscritorZip escritor(zip, false);
        bool ok = pacote::arquivarPasta(escritor, app);
        // The extra entries go straight into the archive after the folder, so the folder on disk
        // is not touched; an earlier failure skips them.
        if (o == OfertaSim::PontoPonto) ok = ok && escritor.ficheiro(QStringLiteral("Velora/../fora.txt"), "fora\n");
        if (o == OfertaSim::Absoluta) ok = ok && escritor.ficheiro(QStringLiteral("/tmp/velora-fora.txt"), "fora\n");
        if (o == OfertaSim::LigacaoFora)
            ok = ok && escritor.ligacao(QStringLiteral("Velora/lib/fora"), QStringLiteral("../../../../../../etc"));
        // fechar stands first so that it runs even when an entry failed. On failure nothing is
        // cached, and the next call starts afresh.
        if (!escritor.fechar() || !ok) {
            erro = escritor.erro();
            return {};
        }
        QDir(caminho(QStringLiteral("app-%1").arg(chaveOferta))).removeRecursively();
        pacotes.insert(chaveOferta, zip);
        digestos.insert(chaveOferta, sha256De(zip));
        return zip;
    }

    Resposta resposta(const QString& base) const {
        std::lock_guard l(m);
        if (oferta == OfertaSim::Nenhuma) return Resposta::json(200, R"({"update":false})");
        QJsonObject o{{"update", true},
                      {"version", versao},
                      {"url", base + kCaminho},
                      {"notes", QStringLiteral("Correções e melhorias.")}};
        // Read under Valida because the offers that share its archive have no digest of their own;
        // the spoilt archives look theirs up by their own number further down.
        const QByteArray digesto = digestos.value(int(OfertaSim::Valida));
        switch (oferta) {
        case OfertaSim::Valida:
        case OfertaSim::SemComprimento: o.insert("sha256", QString::fromLatin1(digesto)); break;
        case OfertaSim::VersaoAtual: o.insert("version", QString::fromLatin1(config::appVersion)); break;
        case OfertaSim::DigestErrado: o.insert("sha256", QString(64, u'0')); break;
        case OfertaSim::Redirecao: o.insert("url", base + kMover); break;
        case OfertaSim::NaoConfiavel: {
            QString url = base + kCaminho;
            url.replace(QStringLiteral("https://"), QStringLiteral("http://"));
            o.insert("url", url);
            break;
        }
        case OfertaSim::VersaoErrada: o.insert("version", QStringLiteral("9.9.9")); break;
        case OfertaSim::Adulterada:
        case OfertaSim::OutraChave:
        case OfertaSim::PontoPonto:
        case OfertaSim::Absoluta:
        case OfertaSim::LigacaoFora: o.insert("sha256", QString::fromLatin1(digestos.value(int(oferta)))); break;
        default: break;
        }
        return Resposta::json(200, QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    Resposta instalador() const {
        std::lock_guard l(m);
        Resposta r;
        r.tipo = "application/zip";
        // The made-up bodies return at once and need no archive. SemComprimento only sets its flag
        // and goes on to the shared file lookup below.
        switch (oferta) {
        case OfertaSim::Nenhuma: return Resposta::erro(404, QStringLiteral("nothing offered"));
        case OfertaSim::Pequena:
            r.corpo = "PK";
            r.corpoGerado = 700000;
            return r;
        case OfertaSim::Grande:
            r.corpo = "PK";
            r.corpoGerado = 1600000000;
            return r;
        case OfertaSim::NaoZip:
            r.corpo = "nao e um zip ";
            r.corpoGerado = 2000000;
            return r;
        case OfertaSim::SemComprimento: r.semComprimento = true; break;
        default: break;
        }
        // Redirecao, for example, has no entry of its own and falls back to Valida's archive,
        // while Adulterada finds its own.
        r.ficheiro = pacotes.value(int(oferta), pacotes.value(int(OfertaSim::Valida)));
        return r;
    }
};

Atualizacoes::Atualizacoes() : d(std::make_unique<Impl>()) {}
Atualizacoes::~Atualizacoes() = default;

// The cached archives hold the old folder's content, so they are dropped; the current offer itself
// stays selected.
void Atualizacoes::definirFonte(const QString& pastaApp, const QString& versao) {
    std::lock_guard l(d->m);
    d->fonte = pastaApp;
    d->versao = versao;
    d->pacotes.clear();
    d->digestos.clear();
}

void Atualizacoes::definirChave(const QString& privadaPem) {
    std::lock_guard l(d->m);
    d->chave = privadaPem;
    d->pacotes.clear();
    d->digestos.clear();
}

bool Atualizacoes::oferecer(OfertaSim oferta) {
    std::lock_guard l(d->m);
    // These four need no archive and can be offered without a source folder.
    const bool semPacote = oferta == OfertaSim::Nenhuma || oferta == OfertaSim::Pequena ||
                           oferta == OfertaSim::Grande || oferta == OfertaSim::NaoZip;
    // A failure returns before the switch, so the previous offer stays in force.
    if (!semPacote && d->fazer(oferta).isEmpty()) return false;
    d->oferta = oferta;
    return true;
}

OfertaSim Atualizacoes::oferta() const {
    std::lock_guard l(d->m);
    return d->oferta;
}

QString Atualizacoes::erro() const {
    std::lock_guard l(d->m);
    return d->erro;
}

QString Atualizacoes::pacote() const {
    std::lock_guard l(d->m);
    return d->pacotes.value(int(d->oferta), d->pacotes.value(int(OfertaSim::Valida)));
}

QString Atualizacoes::versao() const {
    std::lock_guard l(d->m);
    return d->versao;
}

std::optional<OfertaSim> Atualizacoes::cenario(const QString& nome) {
    // Without this test an unknown name would yield the enum's zero value, Nenhuma, and pass for a
    // real choice.
    if (!kNomes.contains(nome)) return std::nullopt;
    return kNomes.value(nome);
}

void Atualizacoes::registar(Rotas& rotas, std::function<QString()> base) {
    // The handlers keep this bare pointer, so this object must outlive the routes. base is called
    // per request, not here, because the address may not be known yet.
    Impl* i = d.get();
    rotas.acrescentar(
        QStringLiteral("/api/v1/pc/update"),
        {{"GET"}, ConjuntoCabecalhos::Chave, [i, base](const Pedido&, auto*) { return i->resposta(base()); }});
    rotas.acrescentar(kCaminho,
                      {{"GET"}, ConjuntoCabecalhos::Nenhum, [i](const Pedido&, auto*) { return i->instalador(); }});
    rotas.acrescentar(kMover, {{"GET"}, ConjuntoCabecalhos::Nenhum, [base](const Pedido&, auto*) {
                                   return Resposta::redirecao(base() + kCaminho, 302);
                               }});
}

}  // namespace velora::sim
