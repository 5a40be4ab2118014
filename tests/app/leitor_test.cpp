// The player against the real engine on a real clip: the video item's render
// context and teardown, the mirrored properties and tracks, and the player
// screen's opening and closing sequences, events, resume and volume.
#include "ambiente.h"
#include "janela_video.h"
#include "player/biblioteca_mpv.h"
#include "player/faixas_leitor.h"
#include "player/filtro_erros.h"
#include "player/teclas_leitor.h"
#include "base/canal_plataforma.h"
#include "base/ficheiro_atomico.h"
#include "channel/codec.h"
#include "player/leitor.h"
#include "player/palco.h"
#include "player/player_screen_state.h"
#include "player/video_mpv.h"
#include "stores/som.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>

extern void qml_register_types_Velora_Base();
extern void qml_register_types_Velora_Brand();
extern void qml_register_types_Velora_Player();

using namespace velora;
using namespace velora::teste;

namespace {

// Answers every request with 404.
struct Servidor404 {
    Servidor404() {
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QObject::connect(&servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/live/x.ts").arg(servidor.serverPort());
    }
    QTcpServer servidor;
};

// A sequence of engine errors: (second, message).
using Erros = QList<QPair<int, QString>>;

// The requests a player sent, as "set name=value" and "command a b c".
struct Registo {
    explicit Registo(Leitor* l) {
        QObject::connect(l, &Leitor::pedidoEnviado, l, [this](const QString& tipo, const QVariant& c) {
            const QStringList partes = c.toStringList();
            if (tipo == QLatin1String("set"))
                linhas << QStringLiteral("set %1=%2").arg(partes.value(0), partes.value(1));
            else linhas << QStringLiteral("command ") + partes.join(u' ');
        });
    }
    QStringList linhas;
};

// The engine's reply to one request, waited for.
Leitor::Resposta resposta(Leitor::Espera espera) {
    auto tarefa = [](Leitor::Espera e) -> QCoro::Task<Leitor::Resposta> {
        const Leitor::Resposta r = co_await e;
        co_return r;
    };
    return esperar(tarefa(espera));
}

QList<QJsonObject> eventos(const Ambiente& a, const QString& tipo) {
    QList<QJsonObject> r;
    for (const auto& e : a.sim->servico().eventos())
        if (e.value(QLatin1String("type")).toString() == tipo) r << e.value(QLatin1String("data")).toObject();
    return r;
}

QList<QJsonObject> retomasGuardadas(const Ambiente& a) {
    QList<QJsonObject> r;
    for (const auto& p : a.pedidos(QStringLiteral("/api/v1/resume")))
        if (p.metodo == QLatin1String("POST")) r << QJsonDocument::fromJson(p.corpo).object();
    return r;
}

// A runner standing in for the real one: records each call on the wake-lock
// service as "method owner" and answers it on a later turn, as the messenger does.
struct AnfitriaoGravador {
    static inline QStringList pedidos;
    static void enviar(void*, const char* canal, const unsigned char* data, size_t len, VeloraReplyFn reply,
                       void* ctx) {
        const auto c = canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)));
        if (c && qstrcmp(canal, VELORA_WAKELOCK_CHANNEL) == 0) pedidos << c->metodo + u' ' + c->argumento.toString();
        const QByteArray r = canal::codificarResposta(canal::Resposta::sucesso());
        QMetaObject::invokeMethod(
            qApp,
            [reply, ctx, r] { reply(ctx, reinterpret_cast<const unsigned char*>(r.constData()), size_t(r.size())); },
            Qt::QueuedConnection);
    }
    VeloraHost host{VELORA_HOST_ABI_VERSION, nullptr, &AnfitriaoGravador::enviar, nullptr};
    AnfitriaoGravador() {
        pedidos.clear();
        CanalPlataforma::instalar(&host);
    }
    // Replies still queued reach their callers before the fake goes: none is
    // left waiting for ever.
    ~AnfitriaoGravador() {
        QCoreApplication::sendPostedEvents();
        CanalPlataforma::instalar(nullptr);
    }
};

}  // namespace

class LeitorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    QString m_clip;

private slots:
    void initTestCase() {
        MotorMpv::opcoesExtra = {{"ao", "null"}};
        QVERIFY(m_pasta.isValid());
        const QString a = m_pasta.filePath(QStringLiteral("a.srt"));
        const QString b = m_pasta.filePath(QStringLiteral("b.srt"));
        for (const auto& [ficheiro, texto] : {std::pair{a, "Olá"}, std::pair{b, "Hello"}}) {
            QFile f(ficheiro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("1\n00:00:00,000 --> 00:00:02,000\n") + texto + "\n");
        }
        m_clip = m_pasta.filePath(QStringLiteral("clip.mkv"));
        QProcess ffmpeg;
        ffmpeg.start(
            QStringLiteral("/usr/bin/ffmpeg"),
            {"-hide_banner", "-loglevel", "error", "-y",
             // White above, black below: the picture's orientation shows.
             "-f", "lavfi", "-i",
             "color=c=black:size=160x90:rate=25:duration=2,drawbox=x=0:y=0:w=160:h=45:color=white:t=fill", "-f",
             "lavfi", "-i", "sine=frequency=440:duration=2", "-i", a, "-i", b, "-map", "0:v", "-map", "1:a", "-map",
             "2", "-map", "3", "-c:v", "mpeg4", "-c:a", "mp2", "-c:s", "srt", "-metadata:s:s:0", "language=por",
             "-metadata:s:s:0", "title=Português ", "-metadata:s:s:1", "language=eng", m_clip});
        QVERIFY(ffmpeg.waitForFinished(60000));
        QVERIFY2(ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError().constData());
    }

    // The engine's library is not part of the app's start: nothing has it
    // mapped before a player needs it, and the background load brings it in.
    // First of the suite, before any player is made.
    void bibliotecaCarregadaQuandoPrecisa() {
        auto mapeada = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
        };
        QVERIFY(!mpv::carregada());
        QVERIFY(!mapeada());
        const QFuture<void> carga = mpv::carregarEmFundo();
        QTRY_VERIFY(carga.isFinished());
        QVERIFY(mpv::carregada());
        QVERIFY(mapeada());
        QVERIFY(mpv::funcoes() && mpv::funcoes()->render_context_render);
        QVERIFY(mpv::carregarEmFundo().isFinished());  // once: the same load
    }

    // The page as the app builds it: full-window with its title bar, or the
    // stage's preview, which hands its video view to the handle.
    void pagina_data() {
        QTest::addColumn<bool>("embutido");
        QTest::newRow("ecrã inteiro") << false;
        QTest::newRow("pré-visualização") << true;
    }
    void pagina() {
        QFETCH(bool, embutido);
        Ambiente a;
        QQuickWindow janela;
        janela.resize(320, 200);
        QQmlEngine motor;
        motor.addImportPath(QStringLiteral("qrc:/"));
        LeitorPega pega;
        QQmlComponent componente(&motor, QUrl(QStringLiteral("qrc:/Velora/Player/PlayerScreen.qml")));
        const QVariantMap propriedades{{"titulo", QStringLiteral("Canal Um")},
                                       {"url", m_clip},
                                       {"embutido", embutido},
                                       {"pega", QVariant::fromValue(&pega)}};
        std::unique_ptr<QObject> objeto(componente.createWithInitialProperties(propriedades));
        QVERIFY2(objeto, qPrintable(componente.errorString()));
        auto* pagina = qobject_cast<QQuickItem*>(objeto.get());
        pagina->setParentItem(janela.contentItem());
        pagina->setSize(QSizeF(320, 200));
        janela.show();
        auto* video = pagina->findChild<VideoMpv*>(QStringLiteral("playerVideo"));
        QVERIFY(video && video->leitor());
        QTRY_VERIFY(video->leitor()->posicao() > 0.2);
        auto* titulo = pagina->findChild<QQuickItem*>(QStringLiteral("playerTitulo"));
        QVERIFY(titulo);
        QCOMPARE(titulo->isVisible(), !embutido);
        QCOMPARE(video->height(), embutido ? 200.0 : 200.0 - 56.0);
        QCOMPARE(pega.video(), embutido ? video : nullptr);
    }

    // Track names as the menus show them.
    void nomesDasFaixas_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("nome");
        QTest::newRow("sem faixa") << "no"
                                   << ""
                                   << ""
                                   << "Sem legendas";
        QTest::newRow("automática") << "auto"
                                    << ""
                                    << ""
                                    << "Automático";
        QTest::newRow("título e língua, aparados") << "1"
                                                   << "Português "
                                                   << " por"
                                                   << "Português (por)";
        QTest::newRow("só título") << "2"
                                   << "Comentário"
                                   << "  "
                                   << "Comentário";
        QTest::newRow("só língua") << "3"
                                   << ""
                                   << "eng"
                                   << "eng";
        QTest::newRow("nem um nem outro") << "4"
                                          << " "
                                          << ""
                                          << "Faixa 4";
    }
    void nomesDasFaixas() {
        QFETCH(QString, id);
        QFETCH(QString, titulo);
        QFETCH(QString, lingua);
        QFETCH(QString, nome);
        QCOMPARE(faixas::nome(id, titulo, lingua, QStringLiteral("Sem legendas")), nome);
    }

    // The menus: one disabled "Sem faixas" for an empty list; before anything
    // loads, the automatic and no-track choices with the mark on the first.
    void menusDeFaixas() {
        const QVariantList vazio = faixas::entradasMenu({}, QStringLiteral("auto"), QStringLiteral("Sem áudio"));
        QCOMPARE(vazio.size(), 1);
        QCOMPARE(vazio[0].toMap().value("nome").toString(), QStringLiteral("Sem faixas"));
        QCOMPARE(vazio[0].toMap().value("ativo").toBool(), false);

        PlayerScreenState estado;
        const auto resumo = [](const QVariantList& entradas) {
            QStringList r;
            for (const auto& e : entradas)
                r << (e.toMap().value("atual").toBool() ? QStringLiteral("✓") : QString()) +
                         e.toMap().value("nome").toString();
            return r;
        };
        QCOMPARE(resumo(estado.menuFaixas(false)), (QStringList{"✓Automático", "Sem legendas"}));
        QCOMPARE(resumo(estado.menuFaixas(true)), (QStringList{"✓Automático", "Sem áudio"}));
        QCOMPARE(estado.nomeLegendas(), QStringLiteral("Automático"));

        // With the clip loaded: its tracks follow, in the engine's order.
        Janela j(estado.player());
        QVERIFY(esperar(estado.player()->abrir(m_clip)).ok());
        QTRY_COMPARE(estado.menuFaixas(false).size(), 4);
        estado.escolherFaixa(false, QStringLiteral("2"));
        QTRY_COMPARE(resumo(estado.menuFaixas(false)),
                     (QStringList{"Automático", "Sem legendas", "Português (por)", "✓eng"}));
        QCOMPARE(estado.nomeLegendas(), QStringLiteral("eng"));
        QCOMPARE(resumo(estado.menuFaixas(true)).mid(2), (QStringList{"✓Faixa 1"}));
    }

    void saltos_data() {
        QTest::addColumn<qint64>("posicaoMs");
        QTest::addColumn<bool>("atras");
        QTest::addColumn<qint64>("alvoMs");
        QTest::newRow("atrás aos 4 s vai ao início") << qint64(4000) << true << qint64(0);
        QTest::newRow("atrás aos 25 s") << qint64(25000) << true << qint64(15000);
        QTest::newRow("em frente ao minuto") << qint64(60000) << false << qint64(70000);
        QTest::newRow("em frente sem teto") << qint64(7195000) << false << qint64(7205000);
    }
    void saltos() {
        QFETCH(qint64, posicaoMs);
        QFETCH(bool, atras);
        QFETCH(qint64, alvoMs);
        QCOMPARE(teclas::alvoSalto(posicaoMs, atras), alvoMs);
    }

    // The keys acting on a playing player: pause (space and the media key),
    // volume by 5 within 0..100, mute without touching the volume, jumps,
    // full screen, and Escape leaving full screen first, then going back
    // (a held Escape never does).
    void teclasNoLeitor() {
        Ambiente a;
        PlayerScreenState estado;
        Janela j(estado.player());
        estado.setVista(j.video);
        QVERIFY(esperar(estado.player()->abrir(m_clip)).ok());
        QTRY_VERIFY(estado.player()->posicao() > 0.1);
        Registo registo(estado.player());
        QSignalSpy voltar(&estado, &PlayerScreenState::voltarPedido);

        QVERIFY(estado.tecla(Qt::Key_Space));
        QTRY_VERIFY(estado.player()->pausa());
        estado.player()->setVolume(97);
        QTRY_COMPARE(estado.player()->volume(), 97.0);
        QVERIFY(estado.tecla(Qt::Key_Up));
        QTRY_COMPARE(estado.player()->volume(), 100.0);
        QVERIFY(estado.tecla(Qt::Key_Down));
        QTRY_COMPARE(estado.player()->volume(), 95.0);
        QVERIFY(estado.tecla(Qt::Key_M));
        QVERIFY(estado.mudo());
        QVERIFY(estado.tecla(Qt::Key_Left));
        QVERIFY(registo.linhas.contains(QStringLiteral("set mute=true")));
        QVERIFY(registo.linhas.contains(QStringLiteral("command seek 0.000 absolute")));
        QVERIFY(estado.tecla(Qt::Key_Up));  // turning it up brings the sound back
        QVERIFY(!estado.mudo());
        QVERIFY(!estado.tecla(Qt::Key_A));
        QVERIFY(estado.tecla(Qt::Key_MediaTogglePlayPause));
        QTRY_VERIFY(!estado.player()->pausa());
        QTRY_VERIFY(estado.player()->posicao() > 0.1);
        const double agora = estado.player()->posicao();
        QVERIFY(estado.tecla(Qt::Key_Right));
        QTRY_VERIFY(registo.linhas.filter(QStringLiteral("command seek")).size() == 2);
        const double alvo = registo.linhas.filter(QStringLiteral("command seek")).last().section(u' ', 2, 2).toDouble();
        QVERIFY2(alvo >= agora + 9.9, qPrintable(registo.linhas.join(u'\n')));

        QVERIFY(estado.tecla(Qt::Key_F));
        QTRY_VERIFY(estado.ecraInteiro());
        QVERIFY(estado.tecla(Qt::Key_Escape, true));  // held: leaves full screen, no further
        QTRY_VERIFY(!estado.ecraInteiro());
        QVERIFY(estado.tecla(Qt::Key_Escape, true));
        QCOMPARE(voltar.size(), 0);
        QVERIFY(estado.tecla(Qt::Key_Escape));
        QCOMPARE(voltar.size(), 1);
    }

    // Hidden, the full-window player pauses and stays paused; another window
    // taking the focus does not pause it; the preview never pauses for it.
    void pausaNoFundoNaJanela_data() {
        QTest::addColumn<bool>("embutido");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("pausa");
        QTest::newRow("escondida") << false << "escondida" << true;
        QTest::newRow("outra janela com o foco") << false << "outra" << false;
        QTest::newRow("pré-visualização escondida") << true << "escondida" << false;
    }
    void pausaNoFundoNaJanela() {
        QFETCH(bool, embutido);
        QFETCH(QString, caso);
        QFETCH(bool, pausa);
        Ambiente a;
        PlayerScreenState estado;
        estado.definir({.titulo = QStringLiteral("Filme"), .url = m_clip, .embutido = embutido});
        Janela j(estado.player());
        estado.setVista(j.video);
        QVERIFY(esperar(estado.player()->abrir(m_clip)).ok());
        QTRY_VERIFY(estado.player()->posicao() > 0.1);

        QQuickWindow outra;
        if (caso == QLatin1String("outra")) {
            outra.resize(100, 100);
            outra.show();
            outra.requestActivate();
            QTRY_VERIFY(outra.isActive());
            QVERIFY(!j.janela.isActive());
        } else {
            j.janela.hide();
        }
        if (pausa) {
            // Paused, and showing it again does not resume.
            QTRY_VERIFY(estado.player()->pausa());
            j.janela.show();
            QTRY_VERIFY(j.janela.isExposed());
            QVERIFY(estado.player()->pausa());
        } else {
            // Still playing: the picture moves on after the change.
            const double antes = estado.player()->posicao();
            QTRY_VERIFY(estado.player()->posicao() > antes + 0.2);
            QVERIFY(!estado.player()->pausa());
        }
    }

    // The controls come with pointer movement and go after the wait.
    void controlosEscondem() {
        PlayerScreenState estado;
        ControlosLeitor::espera = std::chrono::milliseconds(20);
        QVERIFY(!estado.controlosVisiveis());
        estado.ponteiroMexeu();
        QVERIFY(estado.controlosVisiveis());
        QTRY_VERIFY(!estado.controlosVisiveis());
        // Let go after being held: shown, and the wait starts again.
        estado.ponteiroMexeu();
        estado.setControlosRetidos(true);
        estado.setControlosRetidos(false);
        QVERIFY(estado.controlosVisiveis());
        QTRY_VERIFY(!estado.controlosVisiveis());
    }

    // Every test starts from the seams' defaults, and saves no resume
    // position unless it shortens the period itself.
    void init() {
        Reinicio::tudo();
        RetomaLeitor::periodo = std::chrono::hours(1);
    }

    // The address waits for the render context, the picture reaches the
    // window, the observed properties and tracks are mirrored, and named
    // properties go and come back.
    void leitorTocaNaJanela() {
        Leitor leitor;
        QVERIFY(leitor.valido());
        Registo registo(&leitor);
        bool contextoAntes = false;
        connect(&leitor, &Leitor::vistaPronta, &leitor, [&] { contextoAntes = registo.linhas.isEmpty(); });
        Janela j(&leitor);
        QVERIFY(esperar(leitor.abrir(m_clip)).ok());
        QVERIFY2(contextoAntes, "the address left before the render context existed");
        QTRY_VERIFY(leitor.posicao() > 0.3);
        QCOMPARE(qRound(leitor.duracao()), 2);
        QVERIFY(!leitor.ocioso());

        QCOMPARE(leitor.faixasAudio().size(), 1);
        const QVariantList legendas = leitor.faixasLegendas();
        QCOMPARE(legendas.size(), 2);
        QCOMPARE(legendas[0].toMap().value("titulo").toString(), QStringLiteral("Português "));
        QCOMPARE(legendas[0].toMap().value("lingua").toString(), QStringLiteral("por"));
        QCOMPARE(legendas[1].toMap().value("lingua").toString(), QStringLiteral("eng"));
        leitor.setFaixaLegendas(QStringLiteral("2"));
        QTRY_COMPARE(leitor.faixaLegendas(), QStringLiteral("2"));

        // The picture is drawn, the right way up: white above, black below
        // (left edge, away from the subtitles).
        const QImage imagem = j.janela.grabWindow();
        const int x = imagem.width() / 20;
        QVERIFY2(qGray(imagem.pixel(x, imagem.height() / 4)) > 200, "no picture, or drawn upside down");
        QVERIFY2(qGray(imagem.pixel(x, imagem.height() * 3 / 4)) < 60, "drawn upside down");

        // The subtitle style every player starts with.
        QCOMPARE(resposta(leitor.propriedade(QStringLiteral("sub-font-size"))).valor.toDouble(), 32.0);
        QCOMPARE(resposta(leitor.propriedade(QStringLiteral("sub-margin-y"))).valor.toInt(), 24);
        QCOMPARE(resposta(leitor.propriedade(QStringLiteral("sub-margin-x"))).valor.toInt(), 16);
        QCOMPARE(resposta(leitor.propriedade(QStringLiteral("sub-bold"))).valor.toBool(), true);

        QVERIFY(resposta(leitor.setPropriedade(QStringLiteral("hwdec"), QStringLiteral("no"))).ok());
        QCOMPARE(resposta(leitor.propriedade(QStringLiteral("hwdec"))).valor.toString(), QStringLiteral("no"));
        QVERIFY(!resposta(leitor.setPropriedade(QStringLiteral("nao-existe"), 1)).ok());
        QVERIFY(!resposta(leitor.propriedade(QStringLiteral("nao-existe"))).ok());
        leitor.setVolume(35);
        QTRY_COMPARE(leitor.volume(), 35.0);
        leitor.setPausa(true);
        QTRY_VERIFY(leitor.pausa());
    }

    // Whichever of the item and the player goes first, the render context is
    // freed and the handle destroyed, with nothing left behind.
    void desmontagem_data() {
        QTest::addColumn<bool>("vistaPrimeiro");
        QTest::newRow("vista primeiro") << true;
        QTest::newRow("leitor primeiro") << false;
    }
    void desmontagem() {
        QFETCH(bool, vistaPrimeiro);
        auto leitor = std::make_unique<Leitor>();
        auto janela = std::make_unique<Janela>(leitor.get());
        std::weak_ptr<MotorMpv> motor = leitor->motor();
        QVERIFY(esperar(leitor->abrir(m_clip)).ok());
        QTRY_VERIFY(leitor->posicao() > 0.1);
        if (vistaPrimeiro) {
            janela.reset();
            QVERIFY(!motor.expired());  // the player still holds it
            leitor.reset();
        } else {
            leitor.reset();
            janela.reset();
        }
        QTRY_VERIFY(motor.expired());
    }

    void aberturaPorOrdem_data() {
        QTest::addColumn<bool>("live");
        QTest::addColumn<qint64>("guardadaMs");
        QTest::addColumn<QStringList>("esperado");
        const QString volume = QStringLiteral("set volume=40");
        const QString abrir = QStringLiteral("command loadfile CLIP");
        QTest::newRow("filme retomado aos 95 s")
            << false << qint64(95000) << QStringList{volume, abrir, QStringLiteral("command seek 95.000 absolute")};
        QTest::newRow("filme com 8 s começa no início") << false << qint64(8000) << QStringList{volume, abrir};
        QTest::newRow("direto nunca retoma") << true << qint64(95000)
                                             << QStringList{QStringLiteral("set hwdec=no"), volume, abrir,
                                                            QStringLiteral("set vf=") + PlayerScreenState::kFiltroLive};
    }
    void aberturaPorOrdem() {
        QFETCH(bool, live);
        QFETCH(qint64, guardadaMs);
        QFETCH(QStringList, esperado);
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        a.sim->servico().guardarRetoma(QStringLiteral("ana"), QStringLiteral("default:12345"), guardadaMs, 120000);
        a.escrever(QStringLiteral("som.json"), R"({"vol": 40.0})");
        Som::carregar();

        auto estado = std::make_unique<PlayerScreenState>();
        estado->definir(
            {.titulo = QStringLiteral("Filme"), .url = m_clip, .live = live, .id = QStringLiteral("12345")});
        Registo registo(estado->player());
        Janela j(estado->player());
        QSignalSpy aberto(estado.get(), &PlayerScreenState::aberto);
        estado->iniciar();
        QVERIFY(aberto.wait());
        QCOMPARE(registo.linhas.replaceInStrings(m_clip, QStringLiteral("CLIP")), esperado);

        QTRY_COMPARE(eventos(a, QStringLiteral("play")).size(), 1);
        const QJsonObject play = eventos(a, QStringLiteral("play")).first();
        QCOMPARE(play.value("title").toString(), QStringLiteral("Filme"));
        QCOMPARE(play.value("viaVpn"), QJsonValue(false));
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/resume")).isEmpty(), live);
        if (live) {
            QTRY_COMPARE(eventos(a, QStringLiteral("vf_check")).size(), 1);
            QVERIFY(eventos(a, QStringLiteral("vf_check")).first().value("vf").toString().startsWith("bwdif"));
        }
        QVERIFY(eventos(a, QStringLiteral("player_error")).isEmpty());
        QCOMPARE(estado->player()->volume(), 40.0);
        // Once playing, a film saves its position on closing (the sequence is covered below).
        QTRY_VERIFY(estado->player()->posicaoMs() > 0 && estado->player()->duracaoMs() > 0);
        estado.reset();
        if (!live) QTRY_COMPARE(retomasGuardadas(a).size(), 1);
    }

    // Every 15 s while playing, and once more on closing; the volume the
    // viewer chose is written when the screen closes.
    void retomaEVolumeAoFechar() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        auto estado = std::make_unique<PlayerScreenState>();
        estado->definir({.titulo = QStringLiteral("Filme"), .url = m_clip, .id = QStringLiteral("12345")});
        Janela j(estado->player());
        QSignalSpy aberto(estado.get(), &PlayerScreenState::aberto);
        RetomaLeitor::periodo = std::chrono::milliseconds(100);
        estado->iniciar();
        QVERIFY(aberto.wait());
        QTRY_VERIFY(retomasGuardadas(a).size() >= 2);
        RetomaLeitor::periodo = std::chrono::hours(1);
        estado->guardarPosicao();  // a new timer replaces the old one
        QTRY_VERIFY(estado->player()->posicao() > 0.5);
        estado->player()->setVolume(55);
        QTRY_COMPARE(Som::volume(), 55.0);
        QVERIFY(Som::temPendente());

        const auto antes = retomasGuardadas(a).size();
        estado.reset();
        QVERIFY(!Som::temPendente());
        ficheiro::esperarEscritas();
        QCOMPARE(QJsonDocument::fromJson(a.ler(QStringLiteral("som.json"))).object().value("vol").toDouble(), 55.0);
        QTRY_COMPARE(retomasGuardadas(a).size(), antes + 1);
        const QJsonObject ultima = retomasGuardadas(a).last();
        QCOMPARE(ultima.value("id").toString(), QStringLiteral("default:12345"));
        QVERIFY(ultima.value("positionMs").toInteger() >= 500);
        QCOMPARE(qRound(ultima.value("durationMs").toDouble() / 1000.0), 2);
    }

    // Engine errors become "player_error" events cut to 300 characters; an
    // address that answers 404 leaves the screen usable.
    void erros() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        Servidor404 servidor;
        PlayerScreenState estado;
        estado.definir({.titulo = QStringLiteral("Canal"), .url = servidor.url(), .live = false});
        Janela j(estado.player());
        QSignalSpy aberto(&estado, &PlayerScreenState::aberto);
        estado.iniciar();
        QVERIFY(aberto.wait());
        QTRY_VERIFY(!eventos(a, QStringLiteral("player_error")).isEmpty());
        const QJsonObject e = eventos(a, QStringLiteral("player_error")).first();
        QVERIFY(!e.value("msg").toString().isEmpty());
        QCOMPARE(e.value("title").toString(), QStringLiteral("Canal"));
        QCOMPARE(e.value("live"), QJsonValue(false));

        emit estado.player()->erro(QString(1000, u'x'));
        const auto cortada = [&] {
            for (const auto& e : eventos(a, QStringLiteral("player_error")))
                if (e.value("msg").toString().startsWith(u'x')) return e.value("msg").toString();
            return QString();
        };
        QTRY_COMPARE(cortada(), QString(300, u'x'));

        // A damaged stream repeats its error every frame: one report, not one
        // per line. The barrier is a new message, reported after the repeats
        // were turned away, and every event request having ended.
        for (int i = 0; i < 20; ++i) emit estado.player()->erro(QString(1000, u'x'));
        emit estado.player()->erro(QStringLiteral("barreira"));
        const auto comMensagem = [&](auto condicao) {
            int n = 0;
            for (const auto& e : eventos(a, QStringLiteral("player_error")))
                if (condicao(e.value("msg").toString())) ++n;
            return n;
        };
        QTRY_COMPARE(comMensagem([](const QString& m) { return m == QLatin1String("barreira"); }), 1);
        QTRY_COMPARE(pedidosAbertos(a.sim->urlBase() + QStringLiteral("/api/v1/event")), 0);
        QCOMPARE(comMensagem([](const QString& m) { return m.startsWith(u'x'); }), 1);

        QVERIFY(esperar(estado.player()->abrir(m_clip)).ok());
        QTRY_VERIFY(estado.player()->posicao() > 0.2);
    }

    // Which engine errors are reported: a repeat within the window is not, and
    // no more than the cap go out in any minute. Each row is a sequence of
    // (second, message) and the messages that pass.
    void filtroDeErros_data() {
        QTest::addColumn<Erros>("erros");
        QTest::addColumn<QStringList>("enviados");
        using E = Erros;
        QTest::newRow("repetição dentro da janela") << E{{0, "a"}, {1, "a"}, {29, "a"}} << QStringList{"a"};
        QTest::newRow("repetição depois da janela") << E{{0, "a"}, {30, "a"}} << QStringList{"a", "a"};
        QTest::newRow("mensagens diferentes") << E{{0, "a"}, {0, "b"}, {1, "a"}} << QStringList{"a", "b"};
        E muitas;
        QStringList primeiras;
        for (int i = 0; i < 15; ++i) muitas << qMakePair(i, QString::number(i));
        for (int i = 0; i < FiltroErros::kMaximoPorMinuto; ++i) primeiras << QString::number(i);
        QTest::newRow("no máximo por minuto") << muitas << primeiras;
        E depois = muitas;
        depois << qMakePair(60, QStringLiteral("novo"));  // the first report left the minute
        QTest::newRow("o minuto avança") << depois << (primeiras << "novo");
    }
    void filtroDeErros() {
        QFETCH(Erros, erros);
        QFETCH(QStringList, enviados);
        FiltroErros filtro;
        QStringList passaram;
        for (const auto& [t, m] : erros)
            if (filtro.deixarPassar(m, 1'700'000'000 + t)) passaram << m;
        QCOMPARE(passaram, enviados);
    }

    // A full-window player stops the stage preview first; the preview itself does not.
    void palco_data() {
        QTest::addColumn<bool>("embutido");
        QTest::newRow("ecrã inteiro") << false;
        QTest::newRow("pré-visualização") << true;
    }
    void palco() {
        QFETCH(bool, embutido);
        Ambiente a;
        int desligado = 0;
        int dono = 0;
        Palco::registar([&] { ++desligado; }, &dono);
        LeitorPega pega;
        {
            PlayerScreenState estado;
            estado.definir(
                {.titulo = QStringLiteral("Canal"), .url = m_clip, .live = true, .embutido = embutido, .pega = &pega});
            Janela j(estado.player());
            QSignalSpy aberto(&estado, &PlayerScreenState::aberto);
            estado.iniciar();
            estado.controlosDoPalco(j.video);
            QCOMPARE(pega.video(), j.video);
            QVERIFY(aberto.wait());
            QCOMPARE(desligado, embutido ? 0 : 1);
        }
        Palco::remover(&dono);
    }

    // A playing player keeps the screen awake through the runner; pausing
    // lets go, playing again takes it back, and closing lets go for good.
    // Each player asks under a name of its own.
    void ecraAcordadoEnquantoToca() {
        Ambiente a;
        AnfitriaoGravador anfitriao;
        auto estado = std::make_unique<PlayerScreenState>();
        auto outro = std::make_unique<PlayerScreenState>();  // never plays: never asks
        Janela j(estado->player());
        Leitor* leitor = estado->player();
        QVERIFY(anfitriao.pedidos.isEmpty());
        QVERIFY(esperar(leitor->abrir(m_clip)).ok());
        QTRY_COMPARE(anfitriao.pedidos.size(), 1);
        const QString dono = anfitriao.pedidos[0].section(u' ', 1);
        QVERIFY(!dono.isEmpty());
        QCOMPARE(anfitriao.pedidos, QStringList{"acquire " + dono});

        leitor->setPausa(true);
        QTRY_COMPARE(anfitriao.pedidos, QStringList({"acquire " + dono, "release " + dono}));
        leitor->setPausa(false);
        QTRY_COMPARE(anfitriao.pedidos.size(), 3);
        QCOMPARE(anfitriao.pedidos.last(), "acquire " + dono);
        estado.reset();
        QCOMPARE(anfitriao.pedidos.size(), 4);
        QCOMPARE(anfitriao.pedidos.last(), "release " + dono);
        outro.reset();
        QCOMPARE(anfitriao.pedidos.size(), 4);

        // A playing player given an address that fails ends idle, holding
        // nothing: it let go of what it held.
        Servidor404 servidor;
        PlayerScreenState falhado;
        Janela jf(falhado.player());
        anfitriao.pedidos.clear();
        QVERIFY(esperar(falhado.player()->abrir(m_clip)).ok());
        QTRY_COMPARE(anfitriao.pedidos.size(), 1);
        const QString donoFalhado = anfitriao.pedidos[0].section(u' ', 1);
        QCOMPARE(anfitriao.pedidos, QStringList{"acquire " + donoFalhado});
        QSignalSpy erro(falhado.player(), &Leitor::erro);
        QVERIFY(esperar(falhado.player()->abrir(servidor.url())).ok());
        QVERIFY(erro.wait());
        QTRY_VERIFY(falhado.player()->ocioso());
        QTRY_COMPARE(anfitriao.pedidos.last(), "release " + donoFalhado);
        QCOMPARE(anfitriao.pedidos.filter(QStringLiteral("acquire")).size(),
                 anfitriao.pedidos.filter(QStringLiteral("release")).size());
    }
};

int main(int argc, char** argv) {
    // The render API draws with OpenGL, or into memory under the software
    // renderer (QT_QUICK_BACKEND=software, as the app), chosen before the
    // application exists; libmpv wants the C numeric locale, which the
    // application replaces.
    if (qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    QGuiApplication app(argc, argv);
    MotorMpv::prepararProcesso();
    qml_register_types_Velora_Base();
    qml_register_types_Velora_Brand();
    qml_register_types_Velora_Player();
    LeitorTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "leitor_test.moc"
