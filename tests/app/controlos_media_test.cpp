// The desktop's media controls, the app's side: what each player publishes
// to the runner as it opens, pauses and closes, which player the commands
// drive, how the live section zaps, and the local picture file made from a
// logo or poster. Real players on a real clip; the runner's end of the media
// channel is a stand-in that records the publications and hands over commands.
#include "ambiente.h"
#include "janela_video.h"
#include "base/app_paths.h"
#include "base/canal_plataforma.h"
#include "channel/codec.h"
#include "player/leitor.h"
#include "player/motor_mpv.h"
#include "player/player_screen_state.h"
#include "player/sessao_media.h"
#include "sim/imagens.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QQuickWindow>

using namespace velora;
using namespace velora::teste;

namespace {

void responder(VeloraReplyFn reply, void* ctx, const canal::Resposta& r) {
    const QByteArray bytes = canal::codificarResposta(r);
    reply(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

// The runner's end of the media channel. Publications are kept in order; the
// app's standing ask for the next command is held until the test hands one
// over. Every other call (the wake lock) is answered on a later turn, as the
// runner's messenger does.
struct RunnerMedia {
    static inline QVariantList publicados;
    static inline VeloraReplyFn pedidoReply = nullptr;
    static inline void* pedidoCtx = nullptr;

    static void enviar(void*, const char* nomeCanal, const unsigned char* data, size_t len, VeloraReplyFn reply,
                       void* ctx) {
        const auto c = canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)));
        if (c && qstrcmp(nomeCanal, VELORA_MEDIA_CHANNEL) == 0 && c->metodo == QLatin1String("nextCommand")) {
            if (pedidoReply) responder(std::exchange(pedidoReply, nullptr), pedidoCtx, canal::Resposta::sucesso());
            pedidoReply = reply;
            pedidoCtx = ctx;
            return;
        }
        if (c && qstrcmp(nomeCanal, VELORA_MEDIA_CHANNEL) == 0 && c->metodo == QLatin1String("publish"))
            publicados << c->argumento;
        QMetaObject::invokeMethod(
            qApp, [reply, ctx] { responder(reply, ctx, canal::Resposta::sucesso()); }, Qt::QueuedConnection);
    }

    // A media key or desktop control, as the runner hands it to the app.
    static bool comando(const QString& nome, const QVariant& valor = {}) {
        if (!QTest::qWaitFor([] { return pedidoReply != nullptr; }, 5000)) return false;
        QVariantMap m{{QStringLiteral("command"), nome}};
        if (valor.isValid()) m.insert(QStringLiteral("value"), valor);
        // Taken first: answering it makes the app ask again at once.
        responder(std::exchange(pedidoReply, nullptr), pedidoCtx, canal::Resposta::sucesso(m));
        return true;
    }

    static QVariantMap ultimo() { return publicados.isEmpty() ? QVariantMap() : publicados.last().toMap(); }
    static bool nadaAberto() { return !publicados.isEmpty() && !publicados.last().isValid(); }

    VeloraHost host{VELORA_HOST_ABI_VERSION, nullptr, &RunnerMedia::enviar, nullptr};
    RunnerMedia() {
        publicados.clear();
        CanalPlataforma::instalar(&host);
    }
    // A runner going away ends the app's asking, so the next test starts it
    // again. The app hears the answer on a later turn: a call queued after it
    // runs once it has.
    ~RunnerMedia() {
        if (pedidoReply) {
            responder(std::exchange(pedidoReply, nullptr), pedidoCtx, canal::Resposta::naoImplementado());
            bool ouvida = false;
            QMetaObject::invokeMethod(
                qApp, [&ouvida] { ouvida = true; }, Qt::QueuedConnection);
            (void)QTest::qWaitFor([&ouvida] { return ouvida; }, 5000);
        }
        CanalPlataforma::instalar(nullptr);
    }
};

// The requests one player sent, as "set name" and "command name".
struct Registo {
    explicit Registo(Leitor* l) {
        QObject::connect(l, &Leitor::pedidoEnviado, l, [this](const QString& tipo, const QVariant& c) {
            linhas << tipo + u' ' + c.toStringList().value(0);
        });
    }
    QStringList linhas;
};

// The live section as far as the media keys see it.
struct DiretoGravador {
    QList<int> passos;
    int paragens = 0;
    DiretoGravador() {
        SessaoMedia::registarDireto({[this](int p) { passos << p; }, [this] { ++paragens; }}, this);
    }
    ~DiretoGravador() { SessaoMedia::removerDireto(this); }
};

QStringList ficheirosDeCapas() {
    return QDir(AppPaths::cache() + QStringLiteral("/capas")).entryList({QStringLiteral("*.png")}, QDir::Files);
}

QString capa(const QString& endereco) { return esperar(SessaoMedia::capaLocal(endereco)); }

}  // namespace

class ControlosMediaTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    QString m_clip;

    // A player screen on the clip, opened and playing.
    std::unique_ptr<PlayerScreenState> abrir(PlayerScreenState::Argumentos args, std::unique_ptr<Janela>& janela) {
        auto estado = std::make_unique<PlayerScreenState>();
        args.url = m_clip;
        estado->definir(args);
        janela = std::make_unique<Janela>(estado->player());
        estado->iniciar();
        return estado;
    }
    static bool aTocar(const PlayerScreenState& e) {
        return !e.player()->ocioso() && !e.player()->pausa() && e.player()->posicaoMs() > 0;
    }

private slots:
    void initTestCase() {
        MotorMpv::opcoesExtra = {{"ao", "null"}};
        QVERIFY(m_pasta.isValid());
        m_clip = m_pasta.filePath(QStringLiteral("clip.mkv"));
        QProcess ffmpeg;
        ffmpeg.start(
            QStringLiteral("/usr/bin/ffmpeg"),
            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=25:duration=20",
             "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "mpeg4", "-c:a", "mp2", m_clip});
        QVERIFY(ffmpeg.waitForFinished(60000));
        QVERIFY2(ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError().constData());
    }
    void init() { qunsetenv("XDG_CACHE_HOME"); }  // the cover folder follows each test's HOME

    // Opened, a film says what plays (its title, length, position, a local
    // copy of its poster, seeking but no zapping); paused, it says so; closed,
    // nothing is open.
    void publicaAoAbrirPausarEFechar() {
        Ambiente a;
        RunnerMedia runner;
        std::unique_ptr<Janela> j;
        auto filme =
            abrir({.titulo = QStringLiteral("Um Filme"), .capa = a.sim->urlImagem(sim::ExemploImagem::Poster)}, j);
        QTRY_COMPARE_WITH_TIMEOUT(runner.ultimo().value("status").toString(), QStringLiteral("playing"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(runner.ultimo().contains("art"), 15000);
        const QVariantMap m = runner.ultimo();
        QCOMPARE(m.value("title").toString(), QStringLiteral("Um Filme"));
        QCOMPARE(qRound(m.value("lengthMs").toDouble() / 1000), 20);
        QVERIFY(m.value("canSeek").toBool());
        QVERIFY(!m.value("canZap").toBool());
        QVERIFY(!m.contains("programme"));
        const QString arte = m.value("art").toString();
        QVERIFY2(QFileInfo(arte).isFile() && arte.startsWith(AppPaths::cache()), qPrintable(arte));
        QCOMPARE(QImageReader(arte).format(), QByteArray("png"));
        for (const QVariant& p : std::as_const(runner.publicados))
            QCOMPARE(p.toMap().value("track"), m.value("track"));  // one stream, one track

        filme->player()->setPausa(true);
        QTRY_COMPARE(runner.ultimo().value("status").toString(), QStringLiteral("paused"));
        filme.reset();
        QTRY_VERIFY(runner.nadaAberto());
    }

    // Commands drive the player opened last while it is open; once it closes,
    // the one before it is current again and is what the desktop sees.
    void comandosParaOLeitorMaisRecente() {
        Ambiente a;
        RunnerMedia runner;
        std::unique_ptr<Janela> j1, j2;
        auto primeiro = abrir({.titulo = QStringLiteral("Primeiro")}, j1);
        auto segundo = abrir({.titulo = QStringLiteral("Segundo")}, j2);
        QTRY_VERIFY_WITH_TIMEOUT(aTocar(*primeiro) && aTocar(*segundo), 15000);
        QTRY_COMPARE(runner.ultimo().value("title").toString(), QStringLiteral("Segundo"));
        Registo doPrimeiro(primeiro->player());

        QVERIFY(runner.comando("pause"));
        QTRY_VERIFY(segundo->player()->pausa());
        QVERIFY2(doPrimeiro.linhas.filter(QStringLiteral("pause")).isEmpty(), qPrintable(doPrimeiro.linhas.join(", ")));
        QTRY_COMPARE(runner.ultimo().value("status").toString(), QStringLiteral("paused"));

        segundo.reset();
        QTRY_COMPARE(runner.ultimo().value("title").toString(), QStringLiteral("Primeiro"));
        QCOMPARE(runner.ultimo().value("status").toString(), QStringLiteral("playing"));
        QVERIFY(runner.comando("playPause"));
        QTRY_VERIFY(primeiro->player()->pausa());
    }

    // The live preview: its channel and programme on air are published, next
    // and previous zap through the live section, stop is the stage's "Parar",
    // and there is nothing to seek. Without a live section it cannot zap.
    void diretoZapaEPara() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        RunnerMedia runner;
        auto direto = std::make_unique<DiretoGravador>();
        const auto canal = a.sim->catalogo().canais().at(0);
        const NowNext agora = esperar(Gateway::nowNext(QString::number(canal.id)));
        QVERIFY(agora.now && !agora.now->title.isEmpty());
        // As the stage's QML makes it: the bound arguments (name, channel,
        // logo) come only after the screen has started.
        std::unique_ptr<Janela> j;
        auto previa = abrir({.live = true, .embutido = true}, j);
        previa->definir({.titulo = canal.nome,
                         .url = m_clip,
                         .live = true,
                         .embutido = true,
                         .canal = QString::number(canal.id),
                         .capa = canal.icone});
        QTRY_VERIFY_WITH_TIMEOUT(aTocar(*previa), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(runner.ultimo().contains("art"), 15000);
        QTRY_COMPARE(runner.ultimo().value("programme").toString(), agora.now->title);
        QVariantMap m = runner.ultimo();
        QCOMPARE(m.value("title").toString(), canal.nome);
        QCOMPARE(m.value("status").toString(), QStringLiteral("playing"));
        QVERIFY(m.value("canZap").toBool());
        QVERIFY(!m.value("canSeek").toBool());
        QVERIFY(!m.contains("lengthMs"));

        Registo registo(previa->player());
        QVERIFY(runner.comando("next"));
        QVERIFY(runner.comando("previous"));
        QVERIFY(runner.comando("seek", qint64(5000)));
        QVERIFY(runner.comando("stop"));
        QTRY_COMPARE(direto->paragens, 1);
        QCOMPARE(direto->passos, (QList<int>{1, -1}));
        QVERIFY2(!registo.linhas.contains(QStringLiteral("command seek")), qPrintable(registo.linhas.join(", ")));

        direto.reset();
        QTRY_VERIFY(!runner.ultimo().value("canZap").toBool());
        QVERIFY(runner.comando("stop"));  // nothing to stop it with now
        QVERIFY(runner.comando("pause"));
        QTRY_VERIFY(previa->player()->pausa());
    }

    // A full-window film: seeking moves it and the desktop hears of the jump;
    // volume follows; stop leaves the page as its back arrow does; next and
    // previous do nothing even with the live section behind it; a command
    // without its value, or one not known, changes nothing.
    void filmeProcuraVolumeEPara() {
        Ambiente a;
        RunnerMedia runner;
        DiretoGravador direto;
        std::unique_ptr<Janela> j;
        auto filme = abrir({.titulo = QStringLiteral("Filme")}, j);
        QSignalSpy voltar(filme.get(), &PlayerScreenState::voltarPedido);
        QTRY_VERIFY_WITH_TIMEOUT(aTocar(*filme), 15000);
        QVERIFY(runner.comando("pause"));
        QTRY_VERIFY(filme->player()->pausa());

        QVERIFY(runner.comando("seek", qint64(12000)));
        QTRY_VERIFY(qAbs(filme->player()->posicaoMs() - 12000) < 500);
        QTRY_VERIFY(runner.ultimo().value("seeked").toBool());
        QVERIFY(qAbs(runner.ultimo().value("positionMs").toLongLong() - 12000) < 500);

        QVERIFY(runner.comando("seek"));
        QVERIFY(runner.comando("volume"));
        QVERIFY(runner.comando("rebobinar", qint64(0)));
        QVERIFY(runner.comando("next"));
        QVERIFY(runner.comando("previous"));
        QVERIFY(runner.comando("volume", qint64(30)));
        QTRY_COMPARE(filme->player()->volume(), 30.0);
        QTRY_COMPARE(runner.ultimo().value("volume").toLongLong(), qint64(30));
        QVERIFY(direto.passos.isEmpty());
        QVERIFY(qAbs(filme->player()->posicaoMs() - 12000) < 500);
        QVERIFY(filme->player()->pausa());
        QCOMPARE(voltar.size(), 0);

        QVERIFY(runner.comando("stop"));
        QTRY_COMPARE(voltar.size(), 1);
        QCOMPARE(direto.paragens, 0);
    }

    // The cover file is pixels the loader decoded from an http(s) image, at
    // most kLarguraCapa wide; any other address, or an answer that is no
    // image, gives no file.
    void capaSoDeImagemDaRede_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("escrita");
        QTest::newRow("logótipo") << "sim:logo" << true;
        QTest::newRow("cartaz maior que a capa") << "sim:poster" << true;
        QTest::newRow("página em vez de imagem") << "sim:naoImagem" << false;
        QTest::newRow("404") << "sim:inexistente" << false;
        QTest::newRow("ficheiro local") << "local:file" << false;
        QTest::newRow("caminho local") << "local:path" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/logo.png" << false;
        QTest::newRow("vazio") << "  " << false;
    }
    void capaSoDeImagemDaRede() {
        QFETCH(QString, endereco);
        QFETCH(bool, escrita);
        Ambiente a;
        // A real image on disk: a local address is refused for what it is, not
        // for missing.
        const QString local = a.casa.filePath(QStringLiteral("logo.png"));
        QImage(32, 32, QImage::Format_RGB32).save(local);
        const QHash<QString, QString> enderecos{{"sim:logo", a.sim->urlImagem(sim::ExemploImagem::Logo)},
                                                {"sim:poster", a.sim->urlImagem(sim::ExemploImagem::Poster)},
                                                {"sim:naoImagem", a.sim->urlImagem(sim::ExemploImagem::NaoImagem)},
                                                {"sim:inexistente", a.sim->urlImagem(sim::ExemploImagem::Inexistente)},
                                                {"local:file", QUrl::fromLocalFile(local).toString()},
                                                {"local:path", local}};
        const QString caminho = capa(enderecos.value(endereco, endereco));
        if (!escrita) {
            QCOMPARE(caminho, QString());
            QVERIFY(ficheirosDeCapas().isEmpty());
            return;
        }
        QVERIFY(caminho.startsWith(AppPaths::cache() + QStringLiteral("/capas/")));
        QImageReader leitor(caminho);
        QCOMPARE(leitor.format(), QByteArray("png"));
        const QSize tamanho = leitor.size();
        QVERIFY2(tamanho.width() > 0 && tamanho.width() <= SessaoMedia::kLarguraCapa, qPrintable(caminho));
        QCOMPARE(ficheirosDeCapas().size(), 1);
        QCOMPARE(capa(enderecos.value(endereco)), caminho);  // the same picture, the same file
        QCOMPARE(ficheirosDeCapas().size(), 1);
    }

    // The folder keeps the newest kMaximoCapas pictures: a new one pushes
    // out the oldest.
    void capasLimitadas() {
        Ambiente a;
        const QString pasta = AppPaths::cache() + QStringLiteral("/capas");
        QVERIFY(QDir().mkpath(pasta));
        const QDateTime antes = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < SessaoMedia::kMaximoCapas; ++i) {
            QFile f(pasta + QStringLiteral("/velha%1.png").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            QVERIFY(f.flush());  // written before the time is set, or the write would set it again
            QVERIFY(f.setFileTime(antes.addSecs(i), QFileDevice::FileModificationTime));
        }
        const QString nova = capa(a.sim->urlImagem(sim::ExemploImagem::Logo));
        QVERIFY(!nova.isEmpty());
        const QStringList ficheiros = ficheirosDeCapas();
        QCOMPARE(ficheiros.size(), SessaoMedia::kMaximoCapas);
        QVERIFY(ficheiros.contains(QFileInfo(nova).fileName()));
        QVERIFY(!ficheiros.contains(QStringLiteral("velha00.png")));
        QVERIFY(ficheiros.contains(QStringLiteral("velha01.png")));
    }
};

int main(int argc, char** argv) {
    // The render API draws with OpenGL, chosen before the application exists,
    // and libmpv wants the C numeric locale, which the application replaces.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    ControlosMediaTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "controlos_media_test.moc"
