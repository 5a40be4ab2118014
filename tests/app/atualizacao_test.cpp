// The self-updater against the embedded simulator: the update check, the
// download and its failures, the install checks on real archives with a real
// extraction and a real child process, the swap script run by /bin/sh, and
// the report of its result.
#include "ambiente.h"

#include "base/app_paths.h"
#include "base/definicoes.h"
#include "base/recursos.h"
#include "gateway/gateway.h"
#include "pacote/zip_escrita.h"
#include "updater/manifesto.h"
#include "updater/updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace velora;
using namespace velora::teste;
using Oferta = sim::OfertaSim;

namespace {

const QString kNova = QStringLiteral("0.0.12");

// For coroutines without a result. It blocks in a nested event loop, and an exception thrown
// inside comes out here and fails the test.
void correr(QCoro::Task<> t) { esperar(std::move(t)); }

QByteArray lerFicheiro(const QString& caminho) {
    // A missing file and an empty one both give no bytes, so tests that care about absence list
    // the folder or ask QFileInfo.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escreverFicheiro(const QString& caminho, const QByteArray& conteudo, bool executavel = false) {
    // Missing parent folders are created and an old file is overwritten. False when the file
    // cannot be opened or takes fewer bytes than given.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size()) return false;
    f.close();
    if (executavel)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return true;
}

// A small stand-in for an app folder: bin/Velora a script whose --version is
// `saidaVersao`, a library and an asset; enough for every check to look at.
QString pastaApp(const QString& raiz, const QByteArray& exe = "#!/bin/sh\nprintf '  0.0.12 \\n'\n") {
    // The folder must be called Velora and hold bin/Velora, the shape bundlePathDe looks for. The
    // default script prints blanks around the version, so the updater has to trim it before
    // comparing. The symbolic link gives archiving, extraction and the manifest a link to deal
    // with as well.
    const QString app = raiz + QStringLiteral("/Velora");
    escreverFicheiro(app + QStringLiteral("/bin/Velora"), exe, true);
    escreverFicheiro(app + QStringLiteral("/lib/velora/libVeloraApp.so"), QByteArray(3 << 20, 'b'));
    escreverFicheiro(app + QStringLiteral("/share/velora/assets/tool/swap.sh"), "#!/bin/sh\n");
    QFile::link(QStringLiteral("libVeloraApp.so"), app + QStringLiteral("/lib/velora/libVeloraApp.so.0"));
    return app;
}

// Folders that root may not change either: chattr's immutable flag as root,
// the write bits otherwise.
bool bloquear(const QString& caminho, bool sim) {
    // Root passes over write bits, so only the immutable flag stops it. chattr fails where the
    // file system lacks the flag; the false result then fails the caller's QVERIFY.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                                 {sim ? QStringLiteral("+i") : QStringLiteral("-i"), caminho}) == 0;
    QFile::Permissions p = QFile(caminho).permissions();
    const auto escrita =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Unlocking gives write access back to the owner alone, which is what removing the temporary
    // folder needs.
    return QFile::setPermissions(caminho, sim ? p & ~escrita : p | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

QStringList nomesEm(const QString& pasta) {
    // Hidden entries are included, because the stage folders begin with a dot and must show up
    // when left behind. A folder that does not exist gives an empty list, the same as an empty
    // folder.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry under a folder, with its digest: what "untouched" means.
QList<manifesto::Entrada> conteudo(const QString& pasta) {
    return manifesto::listar(pasta).value_or(QList<manifesto::Entrada>{});
}

// A test's world for the install: the simulator offering archives made from
// a stand-in folder, an install folder with a blank in its path holding the
// "installed" app, which the updater takes for the running one.
struct Instalacao {
    // Declared first, so it is built before anything asks for the updates folder, which follows
    // the HOME it sets, and destroyed after the temporary folder is gone.
    Ambiente a;
    QTemporaryDir raiz;
    QString fonte;                       // the new version's folder the simulator archives
    QString instalacao;                  // the folder that holds the installed app
    QString app;                         // <instalacao>/Velora
    QList<Updater::Comando> destacados;  // the swap script's starts, stood in for

    // exeNovo is the script inside the offered version, so a test can offer one that fails its
    // start check. The installed copy prints 0.0.11, which makes the two folders differ and a swap
    // visible.
    explicit Instalacao(const QByteArray& exeNovo = "#!/bin/sh\nprintf '  0.0.12 \\n'\n") {
        fonte = pastaApp(raiz.filePath(QStringLiteral("nova")), exeNovo);
        instalacao = raiz.filePath(QStringLiteral("Aplicações de teste"));
        app = pastaApp(instalacao, "#!/bin/sh\necho 0.0.11\n");
        a.sim->atualizacoes().definirFonte(fonte, kNova);
        // The updater would otherwise take the test program for the app. This hook and the next
        // keep a pointer to this object, so it must outlive every updater call that uses them.
        Updater::executavel = [this] { return app + QStringLiteral("/bin/Velora"); };
        // The swap script is the point of other tests; here it must not run.
        Updater::runComando = [this](Updater::Comando c) -> QCoro::Task<Updater::SaidaComando> {
            // Detached starts are recorded and answered with state 0, as if the script had
            // started. Everything else, such as asking the new program for its version, runs as a
            // real child process.
            if (c.destacado) {
                destacados << c;
                Updater::SaidaComando iniciado;
                iniciado.estado = 0;
                co_return iniciado;
            }
            co_return co_await Updater::runComandoReal(std::move(c));
        };
    }

    // The offer's archive as a finished download: in the updates folder with pronta.json.
    void pronta(Oferta o, const QString& versao = kNova, const QJsonValue& tentativas = 0, bool comDigesto = true) {
        // The offer comes first, since pacote() is read for its archive afterwards. QFile::copy
        // refuses to overwrite, hence the removal of an earlier archive. tentativas is a JSON
        // value, not a number, so that tests can record text or fractions.
        QVERIFY2(a.sim->atualizacoes().oferecer(o), qPrintable(a.sim->atualizacoes().erro()));
        const QString zip = AppPaths::updates() + QStringLiteral("/Velora-") + versao + QStringLiteral(".zip");
        QDir().mkpath(AppPaths::updates());
        QFile::remove(zip);
        QVERIFY(QFile::copy(a.sim->atualizacoes().pacote(), zip));
        QJsonObject f{{"versao", versao}, {"ficheiro", zip}, {"tentativas", tentativas}};
        if (comDigesto) f.insert("sha256", QString::fromLatin1(manifesto::sha256DeFicheiro(zip)));
        QVERIFY(escreverFicheiro(Updater::ficha(), QJsonDocument(f).toJson(QJsonDocument::Compact)));
    }

    void sessao() {
        // The device has to be known to the account before the hello. Tests that look at events
        // call this, because events reach the simulator only once there is a session.
        a.contaComDispositivo();
        QVERIFY(esperar(Gateway::connect()).ok());
    }

    [[nodiscard]] QString estagio() const {
        // The stage folder lies beside the app and carries the updater's process number, which is
        // the test's own since the updater runs inside it.
        return instalacao + QStringLiteral("/.VeloraUpdate-") + QString::number(QCoreApplication::applicationPid());
    }
};

// The events of a type the simulator received, data only.
QList<QJsonObject> eventos(Ambiente& a, const QString& tipo) {
    // In order of arrival. Tests that read entry 0 first check the count, or use value(0), which
    // gives an empty object when nothing has arrived.
    QList<QJsonObject> r;
    for (const QJsonObject& e : a.sim->servico().eventos())
        if (e.value(QStringLiteral("type")).toString() == tipo) r << e.value(QStringLiteral("data")).toObject();
    return r;
}

// The types of the events the simulator received, sorted (events are not
// waited for and may arrive in any order), without the hello's own.
QStringList tiposDeEvento(Ambiente& a) {
    QStringList r;
    for (const QJsonObject& e : a.sim->servico().eventos()) r << e.value(QStringLiteral("type")).toString();
    // The hello brings this event in every test with a session; without it the lists hold just
    // what the updater sent.
    r.removeAll(QStringLiteral("app_open"));
    r.sort();
    return r;
}

// Sends an event after those under test and waits for it: whatever was sent
// before it has had its chance to arrive.
void barreira(Ambiente& a) {
    // The name then appears in tiposDeEvento, so expected lists go through comBarreira. A time-out
    // fails the test but returns only from this helper.
    Gateway::event(QStringLiteral("barreira"), {});
    QTRY_VERIFY(tiposDeEvento(a).contains(QStringLiteral("barreira")));
}

// Sorted like tiposDeEvento: "pc_update_recusada" becomes "barreira", "pc_update_recusada".
QStringList comBarreira(QStringList tipos) {
    tipos << QStringLiteral("barreira");
    tipos.sort();
    return tipos;
}

// Leaves the notes at their default; without sha the offer carries no digest, which is different
// from an empty one.
OfertaAtualizacao ofertaDe(const QString& versao, const QString& url, std::optional<QString> sha = std::nullopt) {
    OfertaAtualizacao o;
    o.version = versao;
    o.url = url;
    o.sha256 = std::move(sha);
    return o;
}

}  // namespace

// Lets QTest keep the enumeration in its data columns. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(sim::OfertaSim)

class AtualizacaoTest : public QObject {
    Q_OBJECT

private slots:
    // ---- the check -------------------------------------------------------
    void verificacaoPedeComIdentificadorCodificado() {
        // The constructor installs the usual hardware identifier, so the replacement below has to
        // come after it.
        Ambiente a;
        // An identifier that would break the query if it went in raw.
        TesteGateway::definirFonteHardware(
            []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("a b&c=d#e"); });
        // An offer of nothing is enough: the request is logged all the same, and the request is
        // what this test is about.
        QVERIFY(a.sim->atualizacoes().oferecer(Oferta::Nenhuma));
        QVERIFY(!esperar(Gateway::checkUpdate()));
        const auto pedidos = a.pedidos(QStringLiteral("/api/v1/pc/update"));
        QCOMPARE(pedidos.size(), 1);
        const sim::Pedido& p = pedidos[0];
        // Sent raw, "a b&c=d#e" would arrive as device_id "a b" and an extra parameter c, with the
        // rest lost as a fragment. The count of three catches such extra parameters.
        QCOMPARE(p.parametro(QStringLiteral("device_id")), QStringLiteral("a b&c=d#e"));
        QCOMPARE(p.parametro(QStringLiteral("version")), QStringLiteral("0.0.11"));
        QCOMPARE(p.parametro(QStringLiteral("platform")), QStringLiteral("linux"));
        QCOMPARE(p.parametros().size(), 3);
        // The check carries the gateway key but neither a signature nor an authorization.
        QVERIFY(!p.cabecalho(QStringLiteral("X-Api-Key")).isEmpty());
        QVERIFY(p.cabecalho(QStringLiteral("X-VL-Sig")).isEmpty());
        QVERIFY(p.cabecalho(QStringLiteral("Authorization")).isEmpty());
    }

    void verificacaoLeAOferta_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QVariantMap>("esperada");  // empty: no offer
        // The address is written with escaped slashes and must come out with plain ones. The
        // digest is passed on as it came, in capitals; checking it belongs to the download.
        QTest::newRow("completa") << 200
                                  << QByteArray(
                                         "{\"update\":true,\"version\":\"0.0.12\",\"url\":\"https:\\/\\/d/"
                                         "x.zip\",\"notes\":\"n\",\"sha256\":\"AB\"}")
                                  << QVariantMap{{"version", "0.0.12"},
                                                 {"url", "https://d/x.zip"},
                                                 {"notes", "n"},
                                                 {"sha256", "AB"}};
        // A null version and a missing address both become the text "null", missing notes become
        // empty, and a null digest is left out of the map. The offer still counts as one; the
        // download has to refuse it.
        QTest::newRow("nulos e ausentes")
            << 200 << QByteArray(R"({"update":true,"version":null,"notes":null,"sha256":null})")
            << QVariantMap{{"version", "null"}, {"url", "null"}, {"notes", ""}};
        QTest::newRow("numeros em texto") << 200 << QByteArray(R"({"update":true,"version":12,"url":"u"})")
                                          << QVariantMap{{"version", "12"}, {"url", "u"}, {"notes", ""}};
        // Only a JSON true in an object with a good status makes an offer: false, the text "true",
        // an array, a body that is not JSON and status 500 all give none.
        QTest::newRow("update false") << 200 << QByteArray(R"({"update":false,"version":"1"})") << QVariantMap{};
        QTest::newRow("update em texto") << 200 << QByteArray(R"({"update":"true","version":"1"})") << QVariantMap{};
        QTest::newRow("lista") << 200 << QByteArray(R"([{"update":true}])") << QVariantMap{};
        QTest::newRow("nao json") << 200 << QByteArray("<html>") << QVariantMap{};
        QTest::newRow("estado 500") << 500 << QByteArray(R"({"update":true,"version":"1","url":"u"})") << QVariantMap{};
    }
    void verificacaoLeAOferta() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QVariantMap, esperada);
        Ambiente a;
        // A scripted answer takes the place of the simulator's own for this path, so the body can
        // be one it would not produce.
        a.sim->roteiro(QStringLiteral("/api/v1/pc/update"), sim::Resposta::json(status, corpo));
        const auto oferta = esperar(Gateway::checkUpdate());
        // The presence is compared first, because the map may only be read when there is an offer.
        QCOMPARE(oferta.has_value(), !esperada.isEmpty());
        if (oferta) QCOMPARE(oferta->paraMapa(), esperada);
    }

    void verificacaoSemRespostaNaoTemOferta() {
        Ambiente a;
        // Time limits shrink to a hundredth, so the unanswered request gives up quickly. The
        // destructor of Ambiente puts the scale back to 1.
        TesteGateway::definirEscalaPrazos(0.01);
        a.sim->roteiro(QStringLiteral("/api/v1/pc/update"), sim::Resposta{.nuncaResponder = true});
        QVERIFY(!esperar(Gateway::checkUpdate()));
    }

    // ---- trusted addresses ----------------------------------------------
    void enderecoConfiavel_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("confiavel");
        // The domain itself and its subdomains count, and neither the scheme nor the ".zip" ending
        // depends on case. A port, a query and a fragment do no harm.
        QTest::newRow("dominio") << "https://velora.tv/a/Velora-1.zip" << true;
        QTest::newRow("subdominio") << "https://cdn.velora.tv/Velora.ZIP" << true;
        QTest::newRow("esquema em maiusculas, porta e consulta") << "HTTPS://velora.tv:8443/x.zip?t=1#f" << true;
        QTest::newRow("http") << "http://velora.tv/x.zip" << false;
        // A user name before the host is refused even when the host is right.
        QTest::newRow("utilizador") << "https://eu@velora.tv/x.zip" << false;
        // The domain has to be the end of the host and begin at a dot: "velora.tv.mal.com" ends
        // elsewhere, and "malvelora.tv" has the right ending without the dot.
        QTest::newRow("outro dominio") << "https://velora.tv.mal.com/x.zip" << false;
        QTest::newRow("so acaba no nome") << "https://malvelora.tv/x.zip" << false;
        QTest::newRow("nao zip") << "https://velora.tv/x.dmg" << false;
        // The ending is looked for in the path alone, so ".zip" in the query does not help.
        QTest::newRow("zip na consulta") << "https://velora.tv/x?f=.zip" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("texto") << "null" << false;
    }
    void enderecoConfiavel() {
        QFETCH(QString, url);
        QFETCH(bool, confiavel);
        Ambiente a;
        // The settings belong to the whole process and the next Ambiente starts from the current
        // ones. They are put back before the comparison, because a failing QCOMPARE leaves the
        // function at once.
        const Definicoes antes = Definicoes::atual();
        Definicoes d = antes;
        d.downloadDomain = QStringLiteral("velora.tv");
        Definicoes::substituirParaTestes(d);
        const bool r = Updater::isTrustedInstallerUrl(url);
        Definicoes::substituirParaTestes(antes);
        QCOMPARE(r, confiavel);
    }

    // The blank and the slash each become "_" and the dots stay. The result is used in the
    // installer's file name, where a slash would point into another folder.
    void versaoSegura() { QCOMPARE(Updater::versaoSegura(QStringLiteral("1.2 beta/x")), QStringLiteral("1.2_beta_x")); }

    // ---- download --------------------------------------------------------
    // Each refusal ends in its text and event, with no partial file and
    // nothing recorded.
    void descargaFalha_data() {
        QTest::addColumn<Oferta>("oferta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<bool>("transferiu");  // the installer was asked for
        // Offering the running version counts as invalid data and is refused before anything is
        // fetched, without an event.
        QTest::newRow("versao atual") << Oferta::VersaoAtual << Updater::kDadosInvalidos << "" << false;
        QTest::newRow("nao confiavel") << Oferta::NaoConfiavel << Updater::kSemInstalador << "pc_update_recusada"
                                       << false;
        // A redirect is an error like any other status, and its number goes into the text.
        QTest::newRow("redirecao") << Oferta::Redirecao << "O servidor respondeu 302."
                                   << "" << false;
        // The sizes are refused from the declared length, so the installer is asked for but the
        // answer is judged before its end.
        QTest::newRow("pequena declarada") << Oferta::Pequena << Updater::kTamanhoInvalido << "" << true;
        QTest::newRow("grande declarada") << Oferta::Grande << Updater::kTamanhoInvalido << "" << true;
        // The size passes here and the content does not, so this one counts as a damaged package
        // and is reported.
        QTest::newRow("nao zip") << Oferta::NaoZip << Updater::kPacoteInvalido << "pc_update_corrompida" << true;
    }
    void descargaFalha() {
        QFETCH(Oferta, oferta);
        QFETCH(QString, texto);
        QFETCH(QString, evento);
        QFETCH(bool, transferiu);
        Instalacao t;
        // Without the session the expected events could not arrive and the rows with an event
        // would fail.
        t.sessao();
        QVERIFY(t.a.sim->atualizacoes().oferecer(oferta));
        const auto o = esperar(Gateway::checkUpdate());
        QVERIFY(o);
        QCOMPARE(esperar(Updater::descarregar(*o)), std::optional<QString>(texto));
        // The simulator's log tells whether the refusal came before or after the installer was
        // requested.
        QCOMPARE(t.a.pedidos(QStringLiteral("/transferencias/Velora.zip")).isEmpty(), !transferiu);
        QVERIFY(t.a.pedidos(QStringLiteral("/transferencias/mover.zip")).size() <= 1);  // never followed
        // No partial file and no record: either would make this list non-empty. It is also empty
        // when the folder was never created.
        QCOMPARE(nomesEm(AppPaths::updates()), QStringList{});
        barreira(t.a);
        // Tried repeatedly, because an event sent before the barrier may still arrive after it.
        // Rows without an event must show the barrier alone.
        QTRY_COMPARE(tiposDeEvento(t.a), comBarreira(evento.isEmpty() ? QStringList{} : QStringList{evento}));
        if (!evento.isEmpty()) {
            // The refusal of an address reports a reason; the damaged package reports the version
            // it belonged to.
            const QJsonObject dados = eventos(t.a, evento).value(0);
            if (evento == QLatin1String("pc_update_recusada"))
                QCOMPARE(dados.value("motivo").toString(), QStringLiteral("formato_macos_invalido"));
            else QCOMPARE(dados.value("versao").toString(), kNova);
        }
    }

    void descargaDadosInvalidos_data() {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha");
        // A version of one blank counts as missing. In the other rows a single field is wrong: no
        // address, a digest one digit short, and one of the right length with letters that are not
        // hexadecimal.
        QTest::newRow("sem versao") << " "
                                    << "https://127.0.0.1/x.zip"
                                    << "";
        QTest::newRow("sem endereco") << "1.0"
                                      << ""
                                      << "";
        QTest::newRow("63 digitos") << "1.0"
                                    << "https://127.0.0.1/x.zip" << QString(63, u'a');
        QTest::newRow("nao hex") << "1.0"
                                 << "https://127.0.0.1/x.zip" << QString(64, u'g');
    }
    void descargaDadosInvalidos() {
        QFETCH(QString, versao);
        QFETCH(QString, url);
        QFETCH(QString, sha);
        Ambiente a;
        std::optional<QString> s;
        // An empty column stands for an offer without a digest, which is allowed; passing on an
        // empty text would test something else.
        if (!sha.isEmpty()) s = sha;
        QCOMPARE(esperar(Updater::descarregar(ofertaDe(versao, url, s))),
                 std::optional<QString>(Updater::kDadosInvalidos));
        // The data is checked before any work begins, so not even the updates folder exists in the
        // fresh HOME.
        QVERIFY(!QFileInfo::exists(AppPaths::updates()));
    }

    // The body's own faults, scripted: each leaves no partial file.
    void descargaCorpo_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("texto");
        // The numbers pick the branch in the test's switch. The last row has an empty text because
        // that download succeeds.
        QTest::newRow("404") << 0 << "O servidor respondeu 404.";
        QTest::newRow("sem primeiro byte") << 1 << Updater::kFalhaTransferencia;
        QTest::newRow("para a meio") << 2 << Updater::kFalhaTransferencia;
        QTest::newRow("sem comprimento, 1 byte a menos") << 3 << Updater::kPacoteInvalido;
        QTest::newRow("declarado no minimo exato") << 4 << QString();
    }
    void descargaCorpo() {
        QFETCH(int, caso);
        QFETCH(QString, texto);
        Ambiente a;
        QTemporaryDir pasta;
        // Two separate waits, one for the first byte and one between pieces. Both are cut to 300
        // ms so that the stalled rows end soon.
        Updater::esperaPrimeiroByte = std::chrono::milliseconds(300);
        Updater::esperaEntrePecas = std::chrono::milliseconds(300);
        const QString caminho = QStringLiteral("/transferencias/Velora.zip");
        sim::Resposta r;
        r.verificar = false;
        r.tipo = "application/zip";
        switch (caso) {
        case 0: r.status = 404; break;
        case 1: r.nuncaResponder = true; break;
        case 2:  // some bytes, then a pace of one byte a second
            // The first piece is "PK" and 4000 bytes. The advance of 4002 lets exactly that
            // through at once; then a byte a second is far slower than the 300 ms allowed between
            // pieces, so the download stops half way.
            r.pecas = [](qint64 enviados) {
                return enviados == 0 ? QByteArray("PK") + QByteArray(4000, 'x') : QByteArray(1000, 'x');
            };
            r.bytesPorSegundo = 1;
            r.avancoBytes = 4002;
            break;
        case 3:  // chunked, ends at 1 048 575 bytes
            r.ficheiro = pasta.filePath(QStringLiteral("curto.zip"));
            // Two bytes and kMinimo - 3 more make kMinimo - 1. With no declared length the size is
            // known only at the end, so the fault is reported as an invalid package and not as an
            // invalid size.
            QVERIFY(escreverFicheiro(r.ficheiro, "PK" + QByteArray(Updater::kMinimo - 3, 'z')));
            r.semComprimento = true;
            break;
        case 4:
            // Declares exactly kMinimo bytes, which must pass: the lower limit is inclusive.
            r.corpo = "PK";
            r.corpoGerado = Updater::kMinimo;
            break;
        }
        a.sim->roteiro(caminho, r);
        // The offer has no digest, so these rows depend on status, timing, size and the first
        // bytes alone.
        const auto o = ofertaDe(kNova, a.sim->urlBase() + caminho);
        const auto resultado = esperar(Updater::descarregar(o));
        QCOMPARE(resultado.value_or(QString()), texto);
        // Success leaves the archive under its final name and the record beside it, and nothing
        // called ".part".
        if (texto.isEmpty()) {
            QCOMPARE(nomesEm(AppPaths::updates()),
                     (QStringList{QStringLiteral("Velora-0.0.12.zip"), QStringLiteral("pronta.json")}));
        } else {
            QVERIFY(nomesEm(AppPaths::updates()).isEmpty());
        }
    }

    void descargaValidaRegistaELimpa_data() {
        QTest::addColumn<Oferta>("oferta");
        // The same archive with and without a declared length; both must end in the same file and
        // record.
        QTest::newRow("com comprimento") << Oferta::Valida;
        QTest::newRow("sem comprimento") << Oferta::SemComprimento;
    }
    void descargaValidaRegistaELimpa() {
        QFETCH(Oferta, oferta);
        Instalacao t;
        t.sessao();
        // Leftovers of earlier updates: an old installer, a partial file, a
        // stray script; a sub-folder stays.
        for (const char* nome : {"Velora-0.0.10.zip", "Velora-0.0.12.zip.part", "swap.sh"})
            QVERIFY(escreverFicheiro(AppPaths::updates() + u'/' + QLatin1String(nome), "velho"));
        QVERIFY(QDir().mkpath(AppPaths::updates() + QStringLiteral("/subpasta")));
        QVERIFY(t.a.sim->atualizacoes().oferecer(oferta));
        const auto o = esperar(Gateway::checkUpdate());
        // The digest is read further down to build the expected record, so an offer without one
        // must stop the test here.
        QVERIFY(o && o->sha256);
        QCOMPARE(esperar(Updater::descarregar(*o)), std::nullopt);

        const QString zip = AppPaths::updates() + QStringLiteral("/Velora-0.0.12.zip");
        // The three old files are gone and the sub-folder is still there. One of them had the name
        // of this download's own partial file, which must not disturb it.
        QCOMPARE(nomesEm(AppPaths::updates()),
                 (QStringList{QStringLiteral("Velora-0.0.12.zip"), QStringLiteral("pronta.json"),
                              QStringLiteral("subpasta")}));
        QCOMPARE(lerFicheiro(zip), lerFicheiro(t.a.sim->atualizacoes().pacote()));
        // Compared as text, not as parsed JSON, so the order of the keys counts too. The number of
        // attempts starts at 0.
        QCOMPARE(lerFicheiro(Updater::ficha()),
                 QStringLiteral(R"({"versao":"0.0.12","ficheiro":"%1","tentativas":0,"sha256":"%2"})")
                     .arg(zip, *o->sha256)
                     .toUtf8());
        // The event is not waited for by the download, so it may arrive a little later.
        QTRY_COMPARE(eventos(t.a, QStringLiteral("pc_update_descarregada")).size(), 1);
        QCOMPARE(eventos(t.a, QStringLiteral("pc_update_descarregada"))[0].value("versao").toString(), kNova);

        // Offered again: nothing is fetched.
        QCOMPARE(esperar(Updater::descarregar(*o)), std::nullopt);
        // The recorded archive satisfied the second call: success again, but still one request.
        QCOMPARE(t.a.pedidos(QStringLiteral("/transferencias/Velora.zip")).size(), 1);
    }

    void descargaDigestoMaiusculasENomeSeguro() {
        Instalacao t;
        QVERIFY(t.a.sim->atualizacoes().oferecer(Oferta::Valida));
        // Taken from the archive itself and then offered in capitals, to show that the case of the
        // digits makes no difference.
        const QString sha = QString::fromLatin1(manifesto::sha256DeFicheiro(t.a.sim->atualizacoes().pacote()));
        const auto o = ofertaDe(QStringLiteral(" 1.2 beta/x "),
                                t.a.sim->urlBase() + QStringLiteral("/transferencias/Velora.zip"), sha.toUpper());
        QCOMPARE(esperar(Updater::descarregar(o)), std::nullopt);
        // The record keeps the version trimmed but otherwise as offered, since it is compared with
        // versions later. Only the file name uses the replaced form, and the digest is stored as
        // sha256DeFicheiro writes it.
        const QJsonObject f = *Updater::lerFicha();
        QCOMPARE(f.value("versao").toString(), QStringLiteral("1.2 beta/x"));
        QVERIFY(f.value("ficheiro").toString().endsWith(QStringLiteral("/Velora-1.2_beta_x.zip")));
        QCOMPARE(f.value("sha256").toString(), sha);
    }

    // Two downloads at once (the silent one and the settings page's) share
    // the partial file's name: the second waits, and one download is made.
    void descargasAoMesmoTempo() {
        Instalacao t;
        QVERIFY(t.a.sim->atualizacoes().oferecer(Oferta::Valida));
        const auto o = esperar(Gateway::checkUpdate());
        QVERIFY(o);
        // No value means success here, so a "?" marks a download that has not ended yet.
        std::optional<QString> r1 = QStringLiteral("?"), r2 = QStringLiteral("?");
        // Takes the offer and the result's address as parameters, not captures: a coroutine keeps
        // its own copy of parameters while it is suspended.
        auto corrida = [](OfertaAtualizacao of, std::optional<QString>* r) -> QCoro::Task<> {
            *r = co_await Updater::descarregar(of);
        };
        // Both are begun before the event loop runs again, and the task objects are kept until
        // both results are in.
        auto a1 = corrida(*o, &r1);
        auto a2 = corrida(*o, &r2);
        QTRY_VERIFY(r1 != std::optional<QString>(QStringLiteral("?")) &&
                    r2 != std::optional<QString>(QStringLiteral("?")));
        QCOMPARE(r1, std::nullopt);
        QCOMPARE(r2, std::nullopt);
        QCOMPARE(t.a.pedidos(QStringLiteral("/transferencias/Velora.zip")).size(), 1);
        // The file named in the record is whole, which it would not be had two downloads written
        // to the same partial file.
        QCOMPARE(manifesto::sha256DeFicheiro(Updater::lerFicha()->value("ficheiro").toString()),
                 manifesto::sha256DeFicheiro(t.a.sim->atualizacoes().pacote()));
    }

    void silenciosoDescarrega() {
        Instalacao t;
        QVERIFY(t.a.sim->atualizacoes().oferecer(Oferta::Valida));
        correr(Updater::descarregarEmSilencio());
        QVERIFY(Updater::prontaParaInstalar());
        // With no offer the second silent run has nothing to fetch, so the count of requests stays
        // at one.
        QVERIFY(t.a.sim->atualizacoes().oferecer(Oferta::Nenhuma));
        correr(Updater::descarregarEmSilencio());
        QCOMPARE(t.a.pedidos(QStringLiteral("/transferencias/Velora.zip")).size(), 1);
    }

    // ---- install ---------------------------------------------------------
    void pastaDaApp_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("pasta");
        // An empty folder in the table stands for no result. The path has to end in
        // /Velora/bin/Velora with the exact case and the whole folder name, so "velora" and
        // "MinhaVelora" do not match; blanks further up do not matter.
        QTest::newRow("pasta da app") << "/opt/x y/Velora/bin/Velora"
                                      << "/opt/x y/Velora";
        QTest::newRow("arvore de compilacao") << "/src/build/demo/bin/Velora"
                                              << "";
        QTest::newRow("pacote do sistema") << "/usr/bin/Velora"
                                           << "";
        QTest::newRow("outro executavel") << "/opt/Velora/bin/velora"
                                          << "";
        QTest::newRow("nome parecido") << "/opt/MinhaVelora/bin/Velora"
                                       << "";
    }
    void pastaDaApp() {
        QFETCH(QString, exe);
        QFETCH(QString, pasta);
        QCOMPARE(Updater::bundlePathDe(exe).value_or(QString()), pasta);
    }

    // Each failed check: its reason, the stage folder gone, the installed
    // app untouched, no attempt counted, the script never started.
    void verificacaoRecusa_data() {
        QTest::addColumn<Oferta>("oferta");
        QTest::addColumn<QByteArray>("exe");
        QTest::addColumn<QString>("motivo");
        // Passes the start and version checks, so a row using it can fail only through its offer.
        const QByteArray bom = "#!/bin/sh\nprintf '  0.0.12 \\n'\n";
        // The rows go through the checks in turn: digest, extraction, signed manifest, key, start
        // and version. The reason in the event tells which one stopped the install.
        QTest::newRow("digesto") << Oferta::DigestErrado << bom << "sha256";
        QTest::newRow("ponto-ponto") << Oferta::PontoPonto << bom << "extracao";
        QTest::newRow("caminho absoluto") << Oferta::Absoluta << bom << "extracao";
        QTest::newRow("ligacao para fora") << Oferta::LigacaoFora << bom << "extracao";
        QTest::newRow("ficheiro alterado") << Oferta::Adulterada << bom << "codesign";
        QTest::newRow("outra chave") << Oferta::OutraChave << bom << "team_id";
        QTest::newRow("nao arranca") << Oferta::Valida << QByteArray("#!/bin/sh\nexit 3\n") << "spctl";
        // exec replaces the shell with sleep, so ending the child ends the sleeper too and leaves
        // none behind.
        QTest::newRow("nao termina") << Oferta::Valida << QByteArray("#!/bin/sh\nexec sleep 60\n") << "spctl";
        QTest::newRow("outra versao") << Oferta::VersaoErrada << bom << "versao";
    }
    void verificacaoRecusa() {
        QFETCH(Oferta, oferta);
        QFETCH(QByteArray, exe);
        QFETCH(QString, motivo);
        Instalacao t(exe);
        // Short enough that the program which does not end fails quickly, long enough for the
        // small scripts to print their version.
        Updater::esperaVersao = std::chrono::milliseconds(500);
        t.sessao();
        // The record claims 9.9.9 while the program inside prints 0.0.12, so the mismatch shows
        // only when the program is run.
        const QString versao = oferta == Oferta::VersaoErrada ? QStringLiteral("9.9.9") : kNova;
        t.pronta(oferta, versao, 0, oferta != Oferta::DigestErrado);
        // A failing QVERIFY inside pronta returns from pronta alone; this stops the test from
        // going on without an archive or record.
        if (QTest::currentTestFailed()) return;
        if (oferta == Oferta::DigestErrado) {  // the digest recorded is not the archive's
            QJsonObject f = *Updater::lerFicha();
            f.insert("sha256", QString(64, u'0'));
            QVERIFY(escreverFicheiro(Updater::ficha(), QJsonDocument(f).toJson(QJsonDocument::Compact)));
        }
        // Taken after the setup and before the install, so any change found later comes from the
        // install.
        const auto antes = conteudo(t.app);
        const QByteArray ficha = lerFicheiro(Updater::ficha());

        QVERIFY(!esperar(Updater::instalarAgora()));
        QTRY_COMPARE(eventos(t.a, QStringLiteral("pc_update_corrompida")).size(), 1);
        const QJsonObject e = eventos(t.a, QStringLiteral("pc_update_corrompida"))[0];
        QCOMPARE(e.value("motivo").toString(), motivo);
        QCOMPARE(e.value("versao").toString(), versao);
        // Hidden names are listed too, so a stage folder left beside the app would show here.
        QCOMPARE(nomesEm(t.instalacao), QStringList{QStringLiteral("Velora")});
        QCOMPARE(conteudo(t.app), antes);
        QVERIFY(t.destacados.isEmpty());
        // Extraction must not have put this file outside the stage folder, whichever row is
        // running.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/velora-fora.txt")));
        // The whole record is compared byte for byte, so a changed count or a rewritten file would
        // both show.
        QCOMPARE(lerFicheiro(Updater::ficha()), ficha);  // no attempt counted
        // Only a digest mismatch deletes the installer.
        QCOMPARE(Updater::prontaParaInstalar().has_value(), motivo != QLatin1String("sha256"));
    }

    void pacoteSemPastaDaAppNoTopo() {
        Instalacao t;
        t.sessao();
        t.pronta(Oferta::Valida);
        const QString zip = Updater::lerFicha()->value("ficheiro").toString();
        QFile::remove(zip);
        {
            // The inner block closes the writer before the install reads the archive. The content
            // is the good folder, but its top name is "Velora.app" where "Velora" is expected.
            pacote::EscritorZip z(zip, false);
            QVERIFY(pacote::arquivarPasta(z, t.fonte, QStringLiteral("Velora.app")));
            QVERIFY(z.fechar());
        }
        QJsonObject f = *Updater::lerFicha();
        // The old digest belongs to the archive just replaced. Left in, it would end the install
        // with the reason "sha256" before extraction was tried.
        f.remove("sha256");
        QVERIFY(escreverFicheiro(Updater::ficha(), QJsonDocument(f).toJson(QJsonDocument::Compact)));
        QVERIFY(!esperar(Updater::instalarAgora()));
        QTRY_COMPARE(eventos(t.a, QStringLiteral("pc_update_corrompida")).value(0).value("motivo").toString(),
                     QStringLiteral("extracao"));
        QCOMPARE(nomesEm(t.instalacao), QStringList{QStringLiteral("Velora")});
    }

    void instalacaoEntregaAoScript_data() {
        QTest::addColumn<bool>("relancar");
        // At the start of the app the script must open it again afterwards; when the app is
        // closing it must not. That is the last argument, "1" or "0".
        QTest::newRow("no arranque") << true;
        QTest::newRow("ao sair") << false;
    }
    void instalacaoEntregaAoScript() {
        QFETCH(bool, relancar);
        Instalacao t;
        t.pronta(Oferta::Valida);
        const QByteArray ficha = lerFicheiro(Updater::ficha());
        if (relancar) {
            // The two ways into the same install: instalarAgora(true) at the start, and aoSair,
            // which gives no result to look at.
            QVERIFY(esperar(Updater::instalarAgora(true)));
        } else {
            correr(Updater::aoSair());
        }
        QCOMPARE(t.destacados.size(), 1);
        const Updater::Comando& c = t.destacados[0];
        const QString swap = AppPaths::updates() + QStringLiteral("/swap.sh");
        QCOMPARE(c.programa, QStringLiteral("/bin/sh"));
        // The order the script reads them in: process to wait for, installed folder, stage folder,
        // whether to reopen. trocaScript runs the real script with the same order.
        QCOMPARE(c.argumentos, (QStringList{swap, QString::number(QCoreApplication::applicationPid()), t.app,
                                            t.estagio(), relancar ? QStringLiteral("1") : QStringLiteral("0")}));
        // The script runs from a copy in the updates folder, outside the app folder that it will
        // move.
        QCOMPARE(lerFicheiro(swap), lerFicheiro(recursoEmpacotado(QStringLiteral("tool/swap.sh"))));
        // The new version stays in the stage folder, complete and correctly signed, until the
        // script moves it. The execute bit has to survive extraction as well, or the swapped app
        // could not start.
        QCOMPARE(manifesto::verificar(t.estagio() + QStringLiteral("/Velora"), Definicoes::atual().chaveAtualizacao),
                 manifesto::Veredicto::Valido);
        QVERIFY(QFileInfo(t.estagio() + QStringLiteral("/Velora/bin/Velora")).isExecutable());
        // The attempt counted, the record's keys kept in their order.
        QCOMPARE(lerFicheiro(Updater::ficha()), QByteArray(ficha).replace("\"tentativas\":0", "\"tentativas\":1"));
    }

    void tentativas_data() {
        QTest::addColumn<QJsonValue>("antes");
        QTest::addColumn<bool>("instala");
        QTest::addColumn<int>("depois");
        QTest::addColumn<bool>("desiste");
        // A count that is text is taken as 0, so it becomes 1; 1.9 is cut to 1 and becomes 2. With
        // 2 recorded the third attempt still installs and also reports giving up. With 3 nothing
        // is tried and the event is not sent again.
        QTest::newRow("primeira") << QJsonValue(0) << true << 1 << false;
        QTest::newRow("texto conta 0") << QJsonValue("2") << true << 1 << false;
        QTest::newRow("fracao cortada") << QJsonValue(1.9) << true << 2 << false;
        QTest::newRow("terceira") << QJsonValue(2) << true << 3 << true;
        QTest::newRow("desistiu") << QJsonValue(3) << false << 3 << false;
    }
    void tentativas() {
        QFETCH(QJsonValue, antes);
        QFETCH(bool, instala);
        QFETCH(int, depois);
        QFETCH(bool, desiste);
        Instalacao t;
        t.sessao();
        t.pronta(Oferta::Valida, kNova, antes);
        // Asked before the install, because the install itself raises the count that this answer
        // depends on.
        QCOMPARE(Updater::haAtualizacaoPorInstalar(), instala);
        QCOMPARE(esperar(Updater::instalarAgora()), instala);
        if (instala) QCOMPARE(Updater::lerFicha()->value("tentativas").toInt(), depois);
        // Lets a surplus event arrive before the count is checked; without it, finding none would
        // prove little.
        barreira(t.a);
        const auto desistiu = eventos(t.a, QStringLiteral("pc_update_desistiu"));
        QCOMPARE(desistiu.size(), desiste ? 1 : 0);
        if (desiste) {
            QCOMPARE(desistiu[0].value("tentativas").toInt(), 3);
            QCOMPARE(desistiu[0].value("versao").toString(), kNova);
        }
    }

    void semPermissaoNaPastaDeInstalacao() {
        Instalacao t;
        t.sessao();
        t.pronta(Oferta::Valida);
        QVERIFY(bloquear(t.instalacao, true));
        const bool instalou = esperar(Updater::instalarAgora());
        // Unlocked before any result is checked, since a failing check returns at once and the
        // temporary folder could then not be removed.
        QVERIFY(bloquear(t.instalacao, false));
        QVERIFY(!instalou);
        QTRY_COMPARE(eventos(t.a, QStringLiteral("pc_update_sem_permissao")).size(), 1);
        QCOMPARE(eventos(t.a, QStringLiteral("pc_update_sem_permissao"))[0].value("versao").toString(), kNova);
        QCOMPARE(nomesEm(t.instalacao), QStringList{QStringLiteral("Velora")});
        // Missing permission is no fault of the archive, so the installer is kept for a later
        // attempt.
        QVERIFY(Updater::prontaParaInstalar());
    }

    void foraDeUmaPastaDaAppNaoInstala() {
        Instalacao t;
        t.sessao();
        t.pronta(Oferta::Valida);
        // Replaces the path set by Instalacao with one that bundlePathDe rejects, like a program
        // run from its build tree.
        Updater::executavel = [] { return QStringLiteral("/src/build/demo/bin/Velora"); };
        QVERIFY(!esperar(Updater::instalarAgora()));
        barreira(t.a);
        // Nothing is reported and no attempt counted: with no app folder to replace, the install
        // does not begin.
        QCOMPARE(tiposDeEvento(t.a), comBarreira({}));
        QVERIFY(t.destacados.isEmpty());
        QCOMPARE(Updater::lerFicha()->value("tentativas").toInt(), 0);
    }

    void prontaParaInstalar_data() {
        QTest::addColumn<QByteArray>("ficha");
        QTest::addColumn<bool>("pronta");
        QTest::addColumn<bool>("pastaFica");
        // "$Z" stands for the archive's path, known only once HOME is set. The archive ends in
        // ".ZIP", so this row also shows that the case of the ending does not matter.
        QTest::newRow("pronta") << QByteArray(R"({"versao":"0.0.12","ficheiro":"$Z","tentativas":0})") << true << true;
        QTest::newRow("versao atual apaga tudo")
            << QByteArray(R"({"versao":"0.0.11","ficheiro":"$Z"})") << false << false;
        // The installer must lie in the updates folder; a record pointing elsewhere is not
        // followed.
        QTest::newRow("fora da pasta") << QByteArray(R"({"versao":"0.0.12","ficheiro":"/tmp/Velora.zip"})") << false
                                       << true;
        QTest::newRow("nao zip") << QByteArray(R"({"versao":"0.0.12","ficheiro":"$Z.part"})") << false << true;
        QTest::newRow("sem versao") << QByteArray(R"({"ficheiro":"$Z"})") << false << true;
        QTest::newRow("nao objeto") << QByteArray(R"(["$Z"])") << false << true;
        QTest::newRow("lixo") << QByteArray("{vers") << false << true;
    }
    void prontaParaInstalar() {
        QFETCH(QByteArray, ficha);
        QFETCH(bool, pronta);
        QFETCH(bool, pastaFica);
        Ambiente a;
        const QString zip = AppPaths::updates() + QStringLiteral("/Velora-0.0.12.ZIP");
        // Exactly the smallest size allowed. The ".part" file below exists with the same size, so
        // its row is refused for its name and not for a missing or short file.
        QVERIFY(escreverFicheiro(zip, QByteArray(Updater::kMinimo, 'P')));
        QVERIFY(escreverFicheiro(zip + QStringLiteral(".part"), QByteArray(Updater::kMinimo, 'P')));
        QVERIFY(escreverFicheiro(Updater::ficha(), ficha.replace("$Z", zip.toUtf8())));
        QCOMPARE(Updater::prontaParaInstalar().has_value(), pronta);
        QCOMPARE(QFileInfo::exists(AppPaths::updates()), pastaFica);
    }

    // ---- the swap's result at the next start ------------------------------
    void resultadoDaTroca_data() {
        QTest::addColumn<QByteArray>("resultado");
        QTest::addColumn<bool>("comFicha");
        QTest::addColumn<QString>("tipo");  // the event, or empty
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("estagiosVao");
        // A success is reported with the recorded version. Without a record the running version
        // takes its place, which is 0.0.11 in the next row.
        QTest::newRow("ok") << QByteArray(R"({"resultado":"ok"})") << true << "pc_update_sucesso"
                            << "0.0.12"
                            << "" << true;
        QTest::newRow("ok sem ficha") << QByteArray(R"({"resultado":"ok"})") << false << "pc_update_sucesso"
                                      << "0.0.11"
                                      << "" << true;
        // The reason is built from the result and its own reason: "rollback" with "mover_falhou"
        // gives "swap_rollback: mover_falhou". With no reason given, nothing follows the colon and
        // blank.
        QTest::newRow("rollback") << QByteArray(R"({"resultado":"rollback","motivo":"mover_falhou"})") << true
                                  << "pc_update_corrompida"
                                  << "0.0.12"
                                  << "swap_rollback: mover_falhou" << true;
        QTest::newRow("erro sem motivo") << QByteArray(R"({"resultado":"erro"})") << true << "pc_update_corrompida"
                                         << "0.0.12"
                                         << "swap_erro: " << true;
        // An unknown result is not reported, but it shows that the script has finished, so the
        // stage folders are cleared. The two rows after it cannot be read as a result and the
        // folders stay.
        QTest::newRow("outro") << QByteArray(R"({"resultado":"talvez"})") << true << ""
                               << ""
                               << "" << true;
        QTest::newRow("nao objeto") << QByteArray(R"(["ok"])") << true << ""
                                    << ""
                                    << "" << false;
        QTest::newRow("lixo") << QByteArray("{\"resul") << true << ""
                              << ""
                              << "" << false;
    }
    void resultadoDaTroca() {
        QFETCH(QByteArray, resultado);
        QFETCH(bool, comFicha);
        QFETCH(QString, tipo);
        QFETCH(QString, versao);
        QFETCH(QString, motivo);
        QFETCH(bool, estagiosVao);
        Instalacao t;
        // Written before the result file, and without a session, as at the start of the app.
        if (comFicha) t.pronta(Oferta::Valida);
        QVERIFY(escreverFicheiro(Updater::resultadoDaTroca(), resultado));
        // Leftovers of the swap beside the app; a file of the same name stays.
        QVERIFY(QDir().mkpath(t.instalacao + QStringLiteral("/.VeloraUpdate-123/Velora")));
        QVERIFY(QDir().mkpath(t.instalacao + QStringLiteral("/.VeloraUpdate-anterior-9")));
        QVERIFY(escreverFicheiro(t.instalacao + QStringLiteral("/.VeloraUpdate-ficheiro"), "x"));

        // Reported before the session exists: kept, and sent after the hello.
        const bool pronta = Updater::haAtualizacaoPorInstalar();
        QVERIFY(!QFileInfo::exists(Updater::resultadoDaTroca()));
        // After a success the record is used up. After a rollback or an error it still offers the
        // update, as long as there was one.
        QCOMPARE(pronta, comFicha && tipo != QLatin1String("pc_update_sucesso"));
        t.sessao();
        barreira(t.a);
        QTRY_COMPARE(tiposDeEvento(t.a), comBarreira(tipo.isEmpty() ? QStringList{} : QStringList{tipo}));
        if (!tipo.isEmpty()) {
            const QJsonObject e = eventos(t.a, tipo)[0];
            QCOMPARE(e.value("versao").toString(), versao);
            // A success carries no reason; the missing value reads as empty text, which is what
            // the table holds.
            QCOMPARE(e.value("motivo").toString(), motivo);
        }
        // Success removes the whole updates folder; the other results leave it for the next
        // attempt.
        QCOMPARE(QFileInfo::exists(AppPaths::updates()), tipo != QLatin1String("pc_update_sucesso"));
        // In the order nomesEm sorts: names with a dot first, and "123" before "anterior" before
        // "ficheiro".
        QStringList resto{QStringLiteral(".VeloraUpdate-ficheiro"), QStringLiteral("Velora")};
        if (!estagiosVao)
            resto =
                QStringList{QStringLiteral(".VeloraUpdate-123"), QStringLiteral(".VeloraUpdate-anterior-9")} + resto;
        QCOMPARE(nomesEm(t.instalacao), resto);
    }

    // ---- the swap script, run by /bin/sh ---------------------------------
    void trocaScript_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QByteArray>("resultado");
        QTest::addColumn<bool>("trocou");
        // The numbers choose what is arranged before the script starts. A rollback means the old
        // app had been moved aside and was put back; an error means it was not replaced at all.
        QTest::newRow("troca") << 0 << QByteArray(R"({"resultado":"ok"})") << true;
        QTest::newRow("nova nao entra: repoe")
            << 1 << QByteArray(R"({"resultado":"rollback","motivo":"mover_falhou"})") << false;
        QTest::newRow("instalada presa") << 2 << QByteArray(R"({"resultado":"erro","motivo":"afastar_falhou"})")
                                         << false;
        QTest::newRow("app nao termina") << 3 << QByteArray(R"({"resultado":"erro","motivo":"app_nao_terminou"})")
                                         << false;
        // A stage folder that is not beside the app, or a target not called Velora, is refused as
        // wrong arguments before anything is moved.
        QTest::newRow("estagio noutra pasta")
            << 4 << QByteArray(R"({"resultado":"erro","motivo":"argumentos"})") << false;
        QTest::newRow("pasta com outro nome")
            << 5 << QByteArray(R"({"resultado":"erro","motivo":"argumentos"})") << false;
        QTest::newRow("sem nova") << 6 << QByteArray(R"({"resultado":"erro","motivo":"nova_em_falta"})") << false;
    }
    void trocaScript() {
        QFETCH(int, caso);
        QFETCH(QByteArray, resultado);
        QFETCH(bool, trocou);
        if ((caso == 1 || caso == 2) && ::geteuid() != 0)
            QSKIP("a folder the script cannot move needs chattr (root); write bits do not stop a rename");
        QTemporaryDir raiz;
        // Blanks and an accent in the paths show any place where the script forgets to quote.
        const QString atualizacoes = raiz.filePath(QStringLiteral("suporte com espaço/atualizacao"));
        const QString script = atualizacoes + QStringLiteral("/swap.sh");
        QVERIFY(QDir().mkpath(atualizacoes));
        QVERIFY(QFile::copy(recursoEmpacotado(QStringLiteral("tool/swap.sh")), script));
        const QString instalacao = raiz.filePath(QStringLiteral("Apps e mais"));
        QString app = pastaApp(instalacao, "#!/bin/sh\necho 0.0.11\n");
        QString estagio = instalacao + QStringLiteral("/.VeloraUpdate-77");
        const QString nova = pastaApp(estagio, "#!/bin/sh\necho 0.0.12\n");
        // In case 4 this folder is passed as the stage. The file inside must survive, because the
        // script clears away stage folders.
        QVERIFY(escreverFicheiro(raiz.filePath(QStringLiteral("vizinho/guardar.txt")), "fica"));
        // Both are listed before locks, removals or the script can change them; each case later
        // compares against one or both.
        const auto antes = conteudo(app);
        const auto novaAntes = conteudo(nova);

        // The app's process: one that has ended, or (case 3) one still running.
        QProcess app0;
        app0.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        QVERIFY(app0.waitForStarted());
        const QString pid = QString::number(app0.processId());
        // Waiting also collects the ended process. An uncollected one would still hold its number
        // and look alive to the script.
        if (caso != 3) {
            app0.kill();
            QVERIFY(app0.waitForFinished());
        }
        QString bloqueada;
        if (caso == 1) bloqueada = nova;
        if (caso == 2) bloqueada = app;
        // An immutable folder cannot be renamed: locking the new one makes the second move fail,
        // locking the installed one the first.
        if (!bloqueada.isEmpty()) QVERIFY(bloquear(bloqueada, true));
        QString argApp = app;
        if (caso == 4) {
            estagio = raiz.filePath(QStringLiteral("vizinho"));
        }
        // The parent folder exists and is writable, so only its name gives the script a reason to
        // refuse it.
        if (caso == 5) argApp = instalacao;
        if (caso == 6) QVERIFY(QDir(nova).removeRecursively());

        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELORA_TROCA_ESPERA"), QStringLiteral("3"));
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("/bin/sh"), {script, pid, argApp, estagio, QStringLiteral("0")});
        // False after 30 seconds, so a script that waited without end for the running process of
        // case 3 would fail here.
        QVERIFY(sh.waitForFinished(30000));
        // The flag has to go before the checks below, or a failing one would leave a folder that
        // cannot be deleted.
        if (!bloqueada.isEmpty()) QVERIFY(bloquear(bloqueada, false));
        if (caso == 3) app0.kill();

        QCOMPARE(lerFicheiro(atualizacoes + QStringLiteral("/swap_result.json")).trimmed(), resultado);
        // The result and the script are the only files left, so a temporary file from writing the
        // result would show.
        QCOMPARE(nomesEm(atualizacoes), (QStringList{QStringLiteral("swap.sh"), QStringLiteral("swap_result.json")}));
        QCOMPARE(lerFicheiro(raiz.filePath(QStringLiteral("vizinho/guardar.txt"))), QByteArray("fica"));
        if (trocou) {
            // The installed folder now holds exactly what the stage held, links and digests
            // included, and both the stage and the old version are gone.
            QCOMPARE(conteudo(app), novaAntes);
            QCOMPARE(nomesEm(instalacao), QStringList{QStringLiteral("Velora")});
        } else {
            QCOMPARE(conteudo(app), antes);
            // The old version is set aside under a name with "anterior"; none may remain once the
            // app is back in place.
            QVERIFY(!nomesEm(instalacao).filter(QStringLiteral("anterior")).size());
            // A failed swap keeps the new version whole in its stage folder. Case 6 is left out
            // because the test removed it.
            if (caso != 6 && caso != 4) QCOMPARE(conteudo(nova), novaAntes);
        }
    }

    void trocaScriptReabre() {
        QTemporaryDir raiz;
        const QString atualizacoes = raiz.filePath(QStringLiteral("atualizacao"));
        QVERIFY(QDir().mkpath(atualizacoes));
        QVERIFY(
            QFile::copy(recursoEmpacotado(QStringLiteral("tool/swap.sh")), atualizacoes + QStringLiteral("/swap.sh")));
        const QString instalacao = raiz.filePath(QStringLiteral("Apps"));
        const QString app = pastaApp(instalacao, "#!/bin/sh\necho 0.0.11\n");
        const QString marca = raiz.filePath(QStringLiteral("reaberta"));
        // The new program writes the path it was started by into a file, so its running, and from
        // where, can be seen from outside.
        pastaApp(instalacao + QStringLiteral("/.VeloraUpdate-5"),
                 QStringLiteral("#!/bin/sh\necho \"$0\" > '%1'\n").arg(marca).toUtf8());
        QProcess sh;
        // The process number is above the highest Linux gives out, so the script finds no process
        // to wait for. The last argument asks it to reopen the app.
        sh.start(QStringLiteral("/bin/sh"),
                 {atualizacoes + QStringLiteral("/swap.sh"), QStringLiteral("999999999"), app,
                  instalacao + QStringLiteral("/.VeloraUpdate-5"), QStringLiteral("1")});
        QVERIFY(sh.waitForFinished(30000));
        // The reopened program may still be starting when the script has ended, hence the repeated
        // try. The path must be the installed one, not the stage folder the program came from.
        QTRY_COMPARE(lerFicheiro(marca).trimmed(), (app + QStringLiteral("/bin/Velora")).toUtf8());
    }
};

// Runs with a core application and no display; the event loop is needed for the requests, child
// processes and queued calls.
QTEST_GUILESS_MAIN(AtualizacaoTest)
#include "atualizacao_test.moc"
