// Install of a downloaded update: the new app folder prepared and verified
// beside the installed one, then handed to the swap script; and the report of
// the script's result at the next start.
#include "updater.h"

#include "extracao.h"
#include "manifesto.h"

#include "base/app_paths.h"
#include "base/definicoes.h"
#include "base/em_fundo.h"
#include "base/ficheiro_atomico.h"
#include "base/json_leniente.h"
#include "base/registo.h"
#include "gateway/gateway.h"

#include <velora/build_settings.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <simdjson.h>

namespace velora {

namespace {

const QString kVersaoAtual = QString::fromLatin1(config::appVersion);
const QString kPrefixoEstagio = QStringLiteral(".VeloraUpdate-");
constexpr int kTentativas = 3;

QString pid() { return QString::number(QCoreApplication::applicationPid()); }

QString executavelAtual() {
    if (Updater::executavel) return Updater::executavel();
    // The resolved path: a link to the app (a launcher in ~/.local/bin) must
    // lead to the folder that holds the app itself.
    const QString exe = QCoreApplication::applicationFilePath();
    // canonicalFilePath gives an empty text when the file no longer exists; the unresolved path
    // then stands in.
    const QString real = QFileInfo(exe).canonicalFilePath();
    return real.isEmpty() ? exe : real;
}

std::optional<QString> pastaDaApp() { return Updater::bundlePathDe(executavelAtual()); }

// The members of a JSON object in the order the file has them, so that a
// file rewritten with one value changed keeps its order. None when the bytes
// are not a JSON object.
std::optional<QList<QPair<QString, QJsonValue>>> membrosPorOrdem(const QByteArray& bytes) {
    simdjson::dom::parser leitor;
    simdjson::dom::object objeto;
    // The object and its values point into the parser's own memory, so the parser must live until
    // the loop ends.
    if (leitor.parse(bytes.constData(), size_t(bytes.size())).get_object().get(objeto)) return std::nullopt;
    QList<QPair<QString, QJsonValue>> r;
    QStringList vistas;
    for (auto [chave, valor] : objeto) {
        const QString nome = QString::fromUtf8(chave.data(), qsizetype(chave.size()));
        const std::string texto = simdjson::minify(valor);
        // A document's root is an object or an array, so a bare value such as 2 is parsed as [2]
        // and taken out again.
        const QJsonDocument d = QJsonDocument::fromJson("[" + QByteArray::fromStdString(texto) + "]");
        const QJsonValue v = d.array().at(0);
        if (const qsizetype i = vistas.indexOf(nome); i >= 0) {
            // The key keeps its first position: {"a":1,"b":2,"a":3} gives a=3, then b=2.
            r[i].second = v;  // a repeated key: the last value, as a JSON reader takes it
            continue;
        }
        vistas << nome;
        r.append({nome, v});
    }
    return r;
}

// Anything but a finite number counts as no attempts, and fractions are cut: 2.9 gives 2. The
// clamp comes before the conversion because a double outside the range of int has no defined
// result, and it leaves room for contarTentativa to add one.
int tentativasDe(const QJsonValue& v) {
    if (!v.isDouble()) return 0;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d)) return 0;
    return int(std::clamp(d, -1e9, 1e9));
}

QString versaoDaFicha() {
    const auto f = Updater::lerFicha();
    return f ? json::texto(f->value(QStringLiteral("versao"))) : QString();
}

void evento(const QString& tipo, QVariantMap dados) { Gateway::eventoGuardado(tipo, std::move(dados)); }

// The version the new executable reports, or none when it does not start here.
QCoro::Task<std::optional<QString>> versaoDaNovaApp(QString novaApp) {
    // Starting the new program, rather than reading a version from a file, also shows that it can
    // run on this machine. The hook must be set by now; instalarAgora does that before it gets
    // here.
    Updater::Comando c{QDir(novaApp).filePath(QStringLiteral("bin/Velora")), {QStringLiteral("--version")}};
    c.limite = Updater::esperaVersao;
    const Updater::SaidaComando s = co_await Updater::runComando(std::move(c));
    if (s.estado != 0) co_return std::nullopt;
    co_return QString::fromUtf8(s.saida).trimmed();
}

}  // namespace

// Takes the app folder from the executable's path by its text alone: "/opt/Velora/bin/Velora"
// gives "/opt/Velora", while "/usr/bin/Velora" gives none because "/usr" is not a folder named
// Velora. None means there is no app folder to replace.
std::optional<QString> Updater::bundlePathDe(const QString& exe) {
    const QString fim = QStringLiteral("/bin/Velora");
    if (!exe.endsWith(fim)) return std::nullopt;
    const QString pasta = exe.left(exe.size() - fim.size());
    if (!pasta.endsWith(QLatin1String("/Velora"))) return std::nullopt;
    return pasta;
}

// Tries a real file instead of reading permission bits, which do not tell of a read-only volume.
// Both creating and removing must work, and the process number in the name keeps two running
// copies from sharing a probe.
bool Updater::pastaEscrivivel(const QString& pasta) {
    const QString sonda = pasta + QStringLiteral("/.velora-escrita-") + pid();
    QFile f(sonda);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.flush();
    f.close();
    if (!ok) {
        QFile::remove(sonda);
        return false;
    }
    return QFile::remove(sonda);
}

QString Updater::resultadoDaTroca() { return AppPaths::updates() + QStringLiteral("/swap_result.json"); }

// Removes the whole folder: the record, the installer, the script's copy and any result file.
// Whatever is still needed from the record must be read before this call.
void Updater::limpar() {
    QDir pasta(AppPaths::updates());
    if (pasta.exists()) pasta.removeRecursively();
}

void Updater::limparEstagios() {
    const auto app = pastaDaApp();
    if (!app) return;
    const QDir instalacao = QFileInfo(*app).dir();
    const QFileInfoList pastas = instalacao.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& p : pastas) {
        // Matched by prefix and not by this process's number, since a stage left by an earlier run
        // carries that run's number. Links are passed over.
        if (!p.fileName().startsWith(kPrefixoEstagio) || p.isSymLink()) continue;
        if (!QDir(p.absoluteFilePath()).removeRecursively()) return;  // the first error ends the cleaning
    }
}

// More than a query: when the recorded version is the one running, it empties the updates folder.
// In the other cases it only reads, and gives the installer's path if every condition below holds.
std::optional<QString> Updater::prontaParaInstalar() {
    const auto f = lerFicha();
    if (!f) return std::nullopt;
    const QString versao = json::texto(f->value(QStringLiteral("versao")));
    const QString ficheiro = json::texto(f->value(QStringLiteral("ficheiro")));
    const int tentativas = tentativasDe(f->value(QStringLiteral("tentativas")));
    if (versao == kVersaoAtual) {
        // Already installed: what is left of it goes.
        limpar();
        return std::nullopt;
    }
    const QFileInfo zip(ficheiro);
    // Counts 0, 1 and 2 still allow an install; 3 ends the attempts. The slash after the folder
    // keeps out a sibling folder whose name merely begins the same way.
    if (versao.isEmpty() || tentativas >= kTentativas || !ficheiro.startsWith(AppPaths::updates() + QLatin1Char('/')) ||
        !ficheiro.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) || !zip.isFile() || zip.size() < kMinimo)
        return std::nullopt;
    return ficheiro;
}

bool Updater::haAtualizacaoPorInstalar() {
    // Must come first: a reported success deletes the record, so the check after it no longer
    // offers the update just installed.
    reportarResultadoDaTroca();
    return prontaParaInstalar().has_value();
}

// Raises the counter in the record and rewrites the other members as they were, so "sha256" and
// the installer's path survive for the next attempt. A record that cannot be read or parsed is
// left alone.
void Updater::contarTentativa() {
    const auto bytes = ficheiro::ler(ficha());
    if (!bytes) return;
    auto membros = membrosPorOrdem(*bytes);
    if (!membros) return;
    int tentativas = 0;
    QString versao;
    bool temTentativas = false;
    for (auto& [chave, valor] : *membros) {
        if (chave == QLatin1String("versao")) versao = json::texto(valor);
        if (chave != QLatin1String("tentativas")) continue;
        tentativas = tentativasDe(valor) + 1;
        valor = tentativas;
        temTentativas = true;
    }
    // A record without the counter gets one at its end, with this attempt as the first.
    if (!temTentativas) {
        tentativas = 1;
        membros->append({QStringLiteral("tentativas"), tentativas});
    }
    if (!ficheiro::gravar(ficha(), json::objetoOrdenado(*membros))) return;
    // Reached when a count of 2 becomes 3, the value at which prontaParaInstalar stops offering
    // the file. The install that is under way still goes on.
    if (tentativas > 2)
        evento(QStringLiteral("pc_update_desistiu"),
               {{QStringLiteral("versao"), versao}, {QStringLiteral("tentativas"), tentativas}});
}

void Updater::reportarResultadoDaTroca() {
    const QString caminho = resultadoDaTroca();
    if (!QFileInfo::exists(caminho)) return;
    std::optional<QJsonObject> resultado;
    if (const auto bytes = ficheiro::ler(caminho, 64 * 1024)) {
        if (const auto v = json::ler(*bytes); v && v->isObject()) resultado = v->toObject();
    }
    // Removed before it is interpreted, so a result is reported once and a malformed one does not
    // come back at every start.
    QFile::remove(caminho);
    if (!resultado) return;

    // Read now because limpar, further down, deletes the record. Without a record the running
    // version is reported.
    QString versao = versaoDaFicha();
    if (versao.isEmpty()) versao = kVersaoAtual;
    const QString r = json::texto(resultado->value(QStringLiteral("resultado")));
    if (r == QLatin1String("ok")) {
        evento(QStringLiteral("pc_update_sucesso"), {{QStringLiteral("versao"), versao}});
        limpar();
    } else if (r == QLatin1String("rollback") || r == QLatin1String("erro")) {
        // The installer and its record stay after a failed swap, so the update is offered again
        // until its attempts run out.
        const QString motivo = json::texto(resultado->value(QStringLiteral("motivo")));
        evento(QStringLiteral("pc_update_corrompida"),
               {{QStringLiteral("versao"), versao},
                {QStringLiteral("motivo"), QStringLiteral("swap_") + r + QStringLiteral(": ") + motivo}});
    }
    limparEstagios();
}

// Goes from the cheap checks to the costly ones and touches the installed app in none of them; the
// work happens in a stage folder beside it. True means only that the script was started: the
// result of the swap is read from its file by reportarResultadoDaTroca. False leaves the current
// app in place.
QCoro::Task<bool> Updater::instalarAgora(bool relancar) {
    if (!runComando) runComando = &Updater::runComandoReal;
    if (!lerSwapScript) lerSwapScript = &Updater::lerSwapScriptReal;

    const auto pronta = prontaParaInstalar();
    if (!pronta) co_return false;
    // (One name per local in this coroutine: g++ 12 frees a block's local
    // twice when another block declares the same name.)
    const QString caminhoZip = *pronta;
    const auto ficha = lerFicha();
    const QString versao = ficha ? json::texto(ficha->value(QStringLiteral("versao"))) : QString();
    const auto app = pastaDaApp();
    if (!app) co_return false;
    const QString instalacao = QFileInfo(*app).absolutePath();
    if (!pastaEscrivivel(instalacao)) {
        evento(QStringLiteral("pc_update_sem_permissao"), {{QStringLiteral("versao"), versao}});
        co_return false;
    }

    const QString esperado =
        ficha ? json::texto(ficha->value(QStringLiteral("sha256"))).trimmed().toLower() : QString();
    // The record has this member only when the offer gave a digest; otherwise the step is passed
    // over.
    if (!esperado.isEmpty()) {
        auto calcular = [caminhoZip] { return manifesto::sha256DeFicheiro(caminhoZip); };
        const QByteArray digesto = co_await emFundo(std::move(calcular));
        if (digesto.isEmpty()) co_return false;  // unreadable: an error, not a corrupt update
        if (QString::fromLatin1(digesto) != esperado) {
            // With the file gone, prontaParaInstalar stops offering it and descarregar no longer
            // takes the recorded version as complete, so a later download fetches it again.
            QFile::remove(caminhoZip);
            evento(QStringLiteral("pc_update_corrompida"),
                   {{QStringLiteral("versao"), versao}, {QStringLiteral("motivo"), QStringLiteral("sha256")}});
            co_return false;
        }
    }

    const QString estagio = instalacao + QLatin1Char('/') + kPrefixoEstagio + pid();
    const QString novaApp = estagio + QStringLiteral("/Velora");
    const auto apagarEstagio = [estagio] { QDir(estagio).removeRecursively(); };
    // Deletes the stage but keeps the installer and its count. It always gives false, so callers
    // can return its result directly.
    const auto corrompida = [&](const QString& motivo) {
        qCWarning(lcUpdater) << "atualização" << versao << "recusada:" << motivo;
        apagarEstagio();
        evento(QStringLiteral("pc_update_corrompida"),
               {{QStringLiteral("versao"), versao}, {QStringLiteral("motivo"), motivo}});
        return false;
    };

    // Process numbers are reused, so a stage of this name may be left from an earlier run. It has
    // to go, because the extraction does not overwrite existing files.
    if (QFileInfo::exists(estagio) && !QDir(estagio).removeRecursively()) {
        apagarEstagio();
        co_return false;
    }

    // The archive's top level must hold the app folder itself.
    auto extrair = [caminhoZip, estagio, novaApp] {
        QString erro;
        if (!extracao::extrairZip(caminhoZip, estagio, &erro)) {
            qCWarning(lcUpdater) << "extração:" << erro;
            return false;
        }
        const QFileInfo pasta(novaApp);
        // isDir follows links, so a link named Velora that leads to a folder needs the second test
        // to be refused.
        return pasta.isDir() && !pasta.isSymLink();
    };
    const bool extraido = co_await emFundo(std::move(extrair));
    if (!extraido) co_return corrompida(QStringLiteral("extracao"));

    const QString chave = Definicoes::atual().chaveAtualizacao;
    // Must come before the version check, which runs a program out of the stage. The worker gets
    // its own copies of the path and the key.
    auto verificar = [novaApp, chave] { return manifesto::verificar(novaApp, chave); };
    const manifesto::Veredicto veredicto = co_await emFundo(std::move(verificar));
    if (veredicto == manifesto::Veredicto::Invalido) co_return corrompida(QStringLiteral("codesign"));
    if (veredicto == manifesto::Veredicto::OutraChave) co_return corrompida(QStringLiteral("team_id"));

    const auto versaoNova = co_await versaoDaNovaApp(novaApp);
    if (!versaoNova) co_return corrompida(QStringLiteral("spctl"));
    // Compared as exact text after trimming: a record of "1.2" refuses a program that reports
    // "1.2.0".
    if (*versaoNova != versao) co_return corrompida(QStringLiteral("versao"));

    // Counted after the checks and before the handover, so a refused stage uses up no attempt,
    // while a swap that fails or never reports back does.
    contarTentativa();

    const auto script = lerSwapScript();
    const QString caminhoScript = AppPaths::updates() + QStringLiteral("/swap.sh");
    if (!script || !ficheiro::gravar(caminhoScript, *script)) {
        apagarEstagio();
        co_return false;
    }
    // The script receives these by position: this process's number, the installed app, the stage,
    // and whether to start the app again.
    Comando troca{QStringLiteral("/bin/sh"),
                  {caminhoScript, pid(), *app, estagio, relancar ? QStringLiteral("1") : QStringLiteral("0")}};
    troca.destacado = true;
    const SaidaComando s = co_await runComando(std::move(troca));
    // For a detached command, zero says only that it started. From then on the stage belongs to
    // the script and must not be deleted here.
    if (s.estado != 0) {
        apagarEstagio();
        co_return false;
    }
    qCDebug(lcUpdater) << "troca para" << versao << "entregue ao script";
    co_return true;
}

QCoro::Task<> Updater::aoSair() {
    if (!prontaParaInstalar()) co_return;
    // The app is closing, so the script is told not to start it again.
    co_await instalarAgora(false);
}

}  // namespace velora
