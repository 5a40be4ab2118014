// The update check's offer downloaded into the updates folder and recorded.
#include "updater.h"

#include "base/app_paths.h"
#include "base/definicoes.h"
#include "base/em_fundo.h"
#include "base/ficheiro_atomico.h"
#include "base/http.h"
#include "base/json_leniente.h"
#include "base/registo.h"
#include "gravador.h"
#include "base/reinicio.h"
#include "gateway/gateway.h"

#include <velora/build_settings.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace velora {

const QString Updater::kDadosInvalidos = QStringLiteral("A atualização não tem dados válidos.");
const QString Updater::kSemInstalador = QStringLiteral("O servidor ainda não disponibilizou um instalador para macOS.");
const QString Updater::kTamanhoInvalido = QStringLiteral("O tamanho do instalador não é válido.");
const QString Updater::kFalhaTransferencia = QStringLiteral("Não foi possível transferir a atualização.");
const QString Updater::kPacoteInvalido = QStringLiteral("O instalador recebido não é um pacote macOS válido.");

QString Updater::respondeu(int status) { return QStringLiteral("O servidor respondeu %1.").arg(status); }

namespace {

const QString kVersaoAtual = QString::fromLatin1(config::appVersion);
// How much of the installer may wait for the disk.
constexpr qint64 kPorEscreverMaximo = 4 << 20;

// Tests replace the hooks and shorten the waits; each test starts from these.
[[maybe_unused]] const bool seamsRepostos = Reinicio::registar([] {
    Updater::runComando = nullptr;
    Updater::lerSwapScript = nullptr;
    Updater::executavel = nullptr;
    Updater::esperaPrimeiroByte = std::chrono::milliseconds(30000);
    Updater::esperaEntrePecas = std::chrono::milliseconds(600000);
    Updater::esperaVersao = std::chrono::milliseconds(10000);
});

// The download running now, if any. Two downloads would share the partial
// file's name (the silent one at start-up and one from the settings page may
// overlap), and one deleting or renaming the other's file could record half
// an installer as ready: the second waits for the first and then finds the
// installer already there.
std::shared_ptr<QPromise<void>> emCurso;

struct Vez {
    std::shared_ptr<QPromise<void>> promessa = std::make_shared<QPromise<void>>();
    Vez() {
        promessa->start();
        emCurso = promessa;
    }
    ~Vez() {
        promessa->finish();
        if (emCurso == promessa) emCurso.reset();
    }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;
};

bool sha256Valido(const QString& s) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(s).hasMatch();
}

bool completo(const QString& caminho) {
    const QFileInfo f(caminho);
    return f.isFile() && f.size() >= Updater::kMinimo;
}

}  // namespace

QString Updater::ficha() { return AppPaths::updates() + QStringLiteral("/pronta.json"); }

QByteArray Updater::conteudoFicha(const QString& versao, const QString& ficheiroPronto, const QString& sha256) {
    QList<QPair<QString, QJsonValue>> membros{{QStringLiteral("versao"), versao},
                                              {QStringLiteral("ficheiro"), ficheiroPronto},
                                              {QStringLiteral("tentativas"), 0}};
    if (!sha256.isEmpty()) membros.append({QStringLiteral("sha256"), sha256});
    return json::objetoOrdenado(membros);
}

bool Updater::gravarFicha(const QString& versao, const QString& ficheiroPronto, const QString& sha256) {
    return ficheiro::gravar(ficha(), conteudoFicha(versao, ficheiroPronto, sha256));
}

std::optional<QJsonObject> Updater::lerFicha() {
    const auto bytes = ficheiro::ler(ficha());
    if (!bytes) return std::nullopt;
    const auto v = json::ler(*bytes);
    if (!v || !v->isObject()) return std::nullopt;
    return v->toObject();
}

QString Updater::versaoSegura(const QString& versao) {
    QString r = versao;
    for (QChar& c : r) {
        const bool permitido = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                               c == u'.' || c == u'_' || c == u'-';
        if (!permitido) c = u'_';
    }
    return r;
}

bool Updater::isTrustedInstallerUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid()) return false;
    if (u.scheme().toLower() != QLatin1String("https")) return false;
    if (!u.userInfo().isEmpty()) return false;
    const QString dominio = Definicoes::atual().downloadDomain.toLower();
    const QString host = u.host().toLower();
    if (dominio.isEmpty() || (host != dominio && !host.endsWith(QLatin1Char('.') + dominio))) return false;
    return u.path(QUrl::FullyEncoded).toLower().endsWith(QLatin1String(".zip"));
}

bool Updater::hasExpectedSignature(const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 512) return false;
    const QByteArray inicio = f.read(4);
    return inicio.size() >= 2 && inicio[0] == 'P' && inicio[1] == 'K';
}

void Updater::limparAntigos(const QString& manter) {
    const QDir pasta(AppPaths::updates());
    const QFileInfoList ficheiros = pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : ficheiros) {
        if (f.fileName() == QLatin1String("pronta.json") ||
            f.absoluteFilePath() == QFileInfo(manter).absoluteFilePath())
            continue;
        if (!QFile::remove(f.absoluteFilePath())) return;  // the first error ends the cleaning
    }
}

QCoro::Task<std::optional<QString>> Updater::descarregar(OfertaAtualizacao oferta) {
    const QString versao = oferta.version.trimmed();
    const QString url = oferta.url.trimmed();
    if (versao.isEmpty() || url.isEmpty() || versao == kVersaoAtual) co_return kDadosInvalidos;
    if (!isTrustedInstallerUrl(url)) {
        Gateway::eventoGuardado(QStringLiteral("pc_update_recusada"),
                                {{QStringLiteral("motivo"), QStringLiteral("formato_macos_invalido")}});
        co_return kSemInstalador;
    }
    const QString sha256 = oferta.sha256.value_or(QString()).trimmed().toLower();
    if (!sha256.isEmpty() && !sha256Valido(sha256)) co_return kDadosInvalidos;

    // Another download is writing the same partial file: wait for its end.
    while (emCurso) {
        const QFuture<void> outro = emCurso->future();
        co_await outro;
    }
    const Vez vez;

    if (const auto f = lerFicha()) {
        const QString ficheiroPronto = json::texto(f->value(QStringLiteral("ficheiro")));
        if (json::texto(f->value(QStringLiteral("versao"))) == versao && completo(ficheiroPronto))
            co_return std::nullopt;
    }

    // A folder that cannot be made is a disk failure like any other.
    if (!QDir().mkpath(AppPaths::updates())) co_return kFalhaTransferencia;
    const QString alvo =
        AppPaths::updates() + QStringLiteral("/Velora-") + versaoSegura(versao) + QStringLiteral(".zip");
    const QString parcial = alvo + QStringLiteral(".part");
    QFile::remove(parcial);

    Gravador ficheiro;
    bool aberto = false;
    qint64 total = 0;
    std::optional<QString> recusa;  // the text of an answer refused before its body
    bool falhou = false;            // the copy stopped: disk or size limit
    http::Descarga d;
    d.pedido.url = QUrl(url);
    d.primeiroByte = esperaPrimeiroByte;
    d.entrePecas = esperaEntrePecas;
    // The disk sets the pace: while this much waits to be written, the
    // network waits too, so memory stays flat however fast the body comes.
    d.cheio = [&ficheiro] { return ficheiro.pendente() > kPorEscreverMaximo; };
    const auto comecar = [&](const http::Inicio& inicio) {
        if (inicio.status != 200) {
            recusa = respondeu(inicio.status);
            return false;
        }
        if (inicio.comprimento >= 0 && (inicio.comprimento < kMinimo || inicio.comprimento > kMaximo)) {
            recusa = kTamanhoInvalido;
            return false;
        }
        aberto = ficheiro.abrir(parcial);
        if (!aberto) {
            falhou = true;
            return false;
        }
        return true;
    };
    const auto copiar = [&](const QByteArray& peca) {
        total += peca.size();
        if (total > kMaximo || ficheiro.falhou()) {
            falhou = true;
            return false;
        }
        ficheiro.escrever(peca);
        return true;
    };
    const http::Resultado r = co_await http::descarregar(std::move(d), comecar, copiar);
    // Every piece reaches the file (or fails) before it is looked at or deleted.
    const QFuture<bool> fecho = ficheiro.fechar();
    const bool escrito = co_await fecho;

    if (recusa) {
        QFile::remove(parcial);
        co_return *recusa;
    }
    if (!r.ok() || falhou || !aberto || !escrito) {
        QFile::remove(parcial);
        co_return kFalhaTransferencia;
    }

    if (total < kMinimo || !hasExpectedSignature(parcial)) {
        QFile::remove(parcial);
        Gateway::eventoGuardado(QStringLiteral("pc_update_corrompida"), {{QStringLiteral("versao"), versao}});
        co_return kPacoteInvalido;
    }
    if (QFileInfo::exists(alvo)) QFile::remove(alvo);
    if (!QFile::rename(parcial, alvo)) {
        QFile::remove(parcial);
        co_return kFalhaTransferencia;
    }
    limparAntigos(alvo);
    // Written and flushed to disk on a worker: after hundreds of megabytes of
    // installer the flush can take longer than a frame.
    auto gravar = [versao, ficheiroPronto = QFileInfo(alvo).absoluteFilePath(), sha256] {
        return gravarFicha(versao, ficheiroPronto, sha256);
    };
    const bool gravada = co_await emFundo(std::move(gravar));
    if (!gravada) co_return kFalhaTransferencia;
    qCDebug(lcUpdater) << "atualização" << versao << "pronta";
    Gateway::eventoGuardado(QStringLiteral("pc_update_descarregada"), {{QStringLiteral("versao"), versao}});
    co_return std::nullopt;
}

QCoro::Task<> Updater::descarregarEmSilencio() {
    const auto oferta = co_await Gateway::checkUpdate();
    if (!oferta) co_return;
    co_await descarregar(*oferta);
}

}  // namespace velora
