// Window-level tests: the real Velora runner, loading the real app library,
// against the embedded simulator, under the X server that scripts/test starts.
// The app is driven and read through its test probe (real input events).
#include "sim/marca.h"
#include "sim/simulador.h"
#include "sim/tunel.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace velora;

namespace {

const QString kSn = QStringLiteral("MAC-0A1B-2C3D-4E5F");

// One running app: temporary HOME with a known serial, the runner process and
// the probe connection.
class App {
public:
    // casaExistente: start again in the HOME of an earlier run (a restart);
    // programa: another runner than the build's (an installed one).
    App(sim::Simulador& sim, const QStringList& envExtra = {}, const QString& casaExistente = {},
        const QString& programa = {}) {
        if (!casaExistente.isEmpty()) casa.setPath(casaExistente);
        QDir().mkpath(casa.path() + QStringLiteral("/.local/share/Velora"));
        QFile sn(casa.path() + QStringLiteral("/.local/share/Velora/sn.txt"));
        sn.open(QIODevice::WriteOnly);
        sn.write(kSn.toUtf8());
        sn.close();
        // A fresh HOME starts with the news seen and announced, so the news
        // prompt does not cover the home page of tests about other things.
        if (casaExistente.isEmpty()) {
            QFile notif(casa.path() + QStringLiteral("/.local/share/Velora/notif.json"));
            notif.open(QIODevice::WriteOnly);
            notif.write(QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})")
                            .arg(QDateTime::currentSecsSinceEpoch())
                            .toUtf8());
        }
        QFile ca(casa.path() + QStringLiteral("/ca.pem"));
        ca.open(QIODevice::WriteOnly);
        ca.write(sim.caPem());
        ca.close();
        sonda = QStringLiteral("velora-sonda-%1").arg(QCoreApplication::applicationPid()) + QString::number(++s_n);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), casa.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));  // the support folder follows HOME
        env.insert(QStringLiteral("VELORA_TEST_GATEWAY_URL"), sim.urlBase());
        env.insert(QStringLiteral("VELORA_TEST_CA_FILE"), ca.fileName());
        env.insert(QStringLiteral("VELORA_TEST_SONDA"), sonda);
        for (const QString& e : envExtra) env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        processo.setProcessEnvironment(env);
        processo.setProgram(programa.isEmpty() ? qEnvironmentVariable("VELORA_BIN_DIR") + QStringLiteral("/Velora")
                                               : programa);
        processo.start();
    }
    ~App() {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(5000);
        }
    }

    bool ligar() {
        for (int i = 0; i < 200; ++i) {
            socket.connectToServer(sonda);
            if (socket.waitForConnected(100)) return true;
            if (processo.state() == QProcess::NotRunning) return false;
            QTest::qWait(50);
        }
        return false;
    }

    // Sends one command and gives the value after "ok ", or "!erro ..." text.
    QString pedir(const QString& comando) {
        socket.write(comando.toUtf8() + '\n');
        socket.flush();
        for (;;) {
            while (!socket.canReadLine()) {
                if (!socket.waitForReadyRead(10000)) return QStringLiteral("!sem resposta");
            }
            const QString linha = QString::fromUtf8(socket.readLine()).trimmed();
            if (linha.startsWith(QStringLiteral("evento "))) {
                eventos << linha.mid(7);
                continue;
            }
            if (linha == QStringLiteral("ok")) return QString();
            if (linha.startsWith(QStringLiteral("ok "))) return linha.mid(3);
            return QLatin1Char('!') + linha;
        }
    }

    // What the sanitizers reported at the app's exit (from their first
    // report's head), so a failing exit code says why.
    QByteArray informeDoVerificador() {
        const QByteArray e = processo.readAllStandardError();
        const qsizetype i = e.indexOf("==ERROR: ");
        return i < 0 ? e.right(2000) : e.mid(e.lastIndexOf('\n', i) + 1, 4000);
    }

    void capturar(const QString& nome) {
        const QString dir = qEnvironmentVariable("VELORA_BIN_DIR") + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        pedir(QStringLiteral("captura ") + dir + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }

    struct Casa {
        QTemporaryDir dir;
        QString outra;
        void setPath(const QString& p) { outra = p; }
        [[nodiscard]] QString path() const { return outra.isEmpty() ? dir.path() : outra; }
    } casa;
    QProcess processo;
    QLocalSocket socket;
    QString sonda;
    QStringList eventos;
    static inline int s_n = 0;
};

// The desktop's side of the media controls: a connection of its own to the
// session bus the suite runs under, talking to the MPRIS name that the app's
// process owns (the usual one, or its per-process one when another app on
// this bus already has that).
class ClienteMpris {
public:
    explicit ClienteMpris(qint64 pid) : m_pid(pid) {}

    static QDBusConnection bus() {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("cliente-mpris-janela"));
    }

    bool encontrar() {
        QDBusConnectionInterface* i = bus().interface();
        if (!i) return false;
        for (const QString& n : i->registeredServiceNames().value())
            if (n.startsWith(QLatin1String("org.mpris.MediaPlayer2.velora")) &&
                i->servicePid(n).value() == quint64(m_pid)) {
                m_nome = n;
                return true;
            }
        return false;
    }

    QVariant propriedade(const QString& nome) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            m_nome, kCaminho, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m << kLeitor << nome;
        const QDBusMessage r = bus().call(m, QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
        return qvariant_cast<QDBusVariant>(r.arguments().first()).variant();
    }

    QVariantMap metadados() {
        QVariantMap m;
        const QVariant v = propriedade(QStringLiteral("Metadata"));
        if (v.canConvert<QDBusArgument>()) v.value<QDBusArgument>() >> m;
        return m;
    }

    // The method's reply came: it ran in the app's runner.
    bool chamar(const QString& metodo, const QVariantList& argumentos = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(m_nome, kCaminho, kLeitor, metodo);
        m.setArguments(argumentos);
        return bus().call(m, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }

private:
    inline static const QString kCaminho = QStringLiteral("/org/mpris/MediaPlayer2");
    inline static const QString kLeitor = QStringLiteral("org.mpris.MediaPlayer2.Player");
    qint64 m_pid;
    QString m_nome;
};

// How many pixels of the item's place on screen are close to the colour.
int pixelsDaCor(App& app, const QString& nome, const QColor& cor, const QString& ficheiro) {
    const QStringList r = app.pedir(QStringLiteral("retangulo ") + nome).split(QLatin1Char(' '));
    if (r.size() != 4 || !app.pedir(QStringLiteral("captura ") + ficheiro).isEmpty()) return -1;
    const QImage imagem = QImage(ficheiro).copy(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            n += qAbs(c.red() - cor.red()) + qAbs(c.green() - cor.green()) + qAbs(c.blue() - cor.blue()) < 60;
        }
    return n;
}

}  // namespace

class JanelaTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        sim = std::make_unique<sim::Simulador>();
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        sim->servico().adicionarConta(QStringLiteral("demo"), QStringLiteral("velora & co"),
                                      QStringLiteral("Conta Demo"));
    }
    void cleanup() { sim.reset(); }

    // An unknown device boots to the login page; typing the credentials and
    // pressing Enter reaches the home page.
    void bootAteAoLoginEEntrar() {
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("login"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("texto esteMac")), QStringLiteral("Este Mac: ") + kSn);
        QCOMPARE(app.pedir(QStringLiteral("visivel olho")), QStringLiteral("true"));  // the password's eye
        app.capturar(QStringLiteral("login"));

        // A wrong password first: the red box, and the fields keep what was typed.
        QCOMPARE(app.pedir(QStringLiteral("escrever campoUtilizador demo")), QString());
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPassword velora & c")), QString());
        QCOMPARE(app.pedir(QStringLiteral("tecla Return")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto textoErro")),
                                  QStringLiteral("Utilizador ou password errados."), 15000);
        app.capturar(QStringLiteral("login-erro"));

        QCOMPARE(app.pedir(QStringLiteral("escrever campoPassword o")), QString());
        QCOMPARE(app.pedir(QStringLiteral("tecla Return")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("texto contaNome")), QStringLiteral("Conta Demo"));
        QCOMPARE(app.pedir(QStringLiteral("texto avatarLetra")), QStringLiteral("C"));
        app.capturar(QStringLiteral("home"));
        QVERIFY(sim->servico().conhece(kSn));
        const QString casa = app.casa.path();
        app.processo.kill();
        app.processo.waitForFinished(5000);

        // A restart goes straight to the home page.
        {
            App outra(*sim, {}, casa);
            QVERIFY(outra.ligar());
            QTRY_COMPARE_WITH_TIMEOUT(outra.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        }
        // After a forced logout the start shows the login page without asking the panel.
        QFile flag(casa + QStringLiteral("/.local/share/Velora/logout.flag"));
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.write("1");
        flag.close();
        sim->limparRegisto();
        App terceira(*sim, {}, casa);
        QVERIFY(terceira.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(terceira.pedir(QStringLiteral("pagina")), QStringLiteral("login"), 15000);
        QVERIFY(sim->registo().isEmpty());
    }

    // A 500 shows the error state; "Tentar de novo" runs the flow again.
    void erroETentarDeNovo() {
        // A slow first answer, to see the connecting state.
        sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.status = 500, .corpo = "{}", .atrasoMs = 1500});
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto bootEstado")), QStringLiteral("A ligar ao painel…"),
                                  10000);
        app.capturar(QStringLiteral("boot-a-ligar"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto bootErro")),
                                  QStringLiteral("O painel respondeu 500."), 15000);
        QCOMPARE(app.pedir(QStringLiteral("visivel tentarDeNovo")), QStringLiteral("true"));
        app.capturar(QStringLiteral("boot-erro"));

        sim->limparRoteiros();
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        QCOMPARE(app.pedir(QStringLiteral("clicar tentarDeNovo")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
    }

    // Another device takes the session: the one-session dialog appears;
    // "Fechar" quits through the runner after the exit preparation ran.
    // "Fechar" quits through the runner; when the runner does not take the
    // request, the app ends itself, promptly, still through its exit
    // preparation (the session released).
    void conflitoEFechar_data() {
        QTest::addColumn<bool>("runnerRecusa");
        QTest::newRow("pelo runner") << false;
        QTest::newRow("runner recusa") << true;
    }
    void conflitoEFechar() {
        QFETCH(bool, runnerRecusa);
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        QStringList env{QStringLiteral("VELORA_TEST_PERIODO_BATIDA_MS=300")};
        if (runnerRecusa) env << QStringLiteral("VELORA_TEST_TERMINATE_RECUSADO=1");
        App app(*sim, env);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        sim->servico().segundoDispositivo(QStringLiteral("demo"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto dialogoTitulo")),
                                  QStringLiteral("O serviço está ligado noutro equipamento"), 15000);
        app.capturar(QStringLiteral("conflito"));

        QCOMPARE(app.pedir(QStringLiteral("clicar botao:Fechar")), QString());
        QVERIFY(app.processo.waitForFinished(15000));
        QCOMPARE(app.processo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.processo.exitCode() == 0, app.informeDoVerificador().constData());
        app.socket.waitForReadyRead(100);
        while (app.socket.canReadLine()) app.eventos << QString::fromUtf8(app.socket.readLine()).trimmed().mid(7);
        QVERIFY(app.eventos.contains(QStringLiteral("saida-preparada")));
        if (runnerRecusa) {
            bool libertada = false;
            for (const auto& p : sim->registo())
                if (p.caminho == QLatin1String("/api/v1/release")) libertada = true;
            QVERIFY(libertada);
        }
    }

    // The full-window player on a film with two audio and two subtitle tracks:
    // it plays, the jump buttons seek, the menus switch tracks, full screen
    // comes and goes back to the same geometry, and closing saves the position.
    void leitorComControlos() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        // The controls stay up for the whole test instead of hiding after 3 s.
        App app(*sim, {QStringLiteral("VELORA_TEST_CONTROLOS_MS=3600000")});
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const QString url = sim->urlMedia(sim::ExemploMedia::FilmeFaixasMkv);
        QCOMPARE(app.pedir(QStringLiteral("leitor 4242 ") + url + QStringLiteral(" Filme de Teste")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("texto playerTitulo")), QStringLiteral("Filme de Teste"));

        // "m:ss / 0:30" -> the elapsed seconds.
        const auto decorrido = [&] {
            const QString t = app.pedir(QStringLiteral("texto tempo"));
            if (!t.endsWith(QStringLiteral(" / 0:30"))) return -1;
            const QString s = t.section(QLatin1Char(' '), 0, 0);
            return s.section(QLatin1Char(':'), 0, 0).toInt() * 60 + s.section(QLatin1Char(':'), 1, 1).toInt();
        };
        QTRY_VERIFY_WITH_TIMEOUT(decorrido() >= 2, 20000);
        app.capturar(QStringLiteral("leitor-controlos"));

        // Paused, so the jumps land on known seconds; back from under 10 s is the start.
        QCOMPARE(app.pedir(QStringLiteral("clicar botaoPausa")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("texto botaoPausa")), QStringLiteral("Reproduzir"));
        const int parado = decorrido();
        QVERIFY(parado >= 2 && parado < 10);
        QCOMPARE(app.pedir(QStringLiteral("clicar saltoFrente")), QString());
        QTRY_COMPARE(decorrido(), parado + 10);
        QCOMPARE(app.pedir(QStringLiteral("clicar saltoAtras")), QString());
        QTRY_COMPARE(decorrido(), parado);
        QCOMPARE(app.pedir(QStringLiteral("clicar saltoAtras")), QString());
        QTRY_COMPARE(decorrido(), 0);

        // The menus list the tracks by name; choosing one switches to it.
        const struct {
            const char* botao;
            const char* menu;
            const char* id;
            const char* nome;
        } menus[] = {{"botaoAudio", "menuAudio", "2", "English (eng)"},
                     {"botaoLegendas", "menuLegendas", "1", "Português (por)"}};
        for (const auto& m : menus) {
            QCOMPARE(app.pedir(QStringLiteral("clicar ") + m.botao), QString());
            QTRY_COMPARE(app.pedir(QStringLiteral("visivel ") + m.menu), QStringLiteral("true"));
            app.capturar(QStringLiteral("leitor-") + m.menu);
            QCOMPARE(app.pedir(QStringLiteral("texto faixa:auto")), QStringLiteral("Automático"));
            QCOMPARE(app.pedir(QStringLiteral("texto faixa:") + m.id), QString::fromUtf8(m.nome));
            QCOMPARE(app.pedir(QStringLiteral("clicar faixa:") + m.id), QString());
            QTRY_COMPARE(app.pedir(QStringLiteral("texto ") + m.botao), QString::fromUtf8(m.nome));
            QTRY_COMPARE(app.pedir(QStringLiteral("visivel ") + m.menu), QStringLiteral("false"));
        }

        // Full screen hides the title bar; Escape gives the window back as it was.
        const QString antes = app.pedir(QStringLiteral("janela"));
        QVERIFY2(antes.endsWith(QStringLiteral(" Windowed")), qPrintable(antes));
        QCOMPARE(app.pedir(QStringLiteral("clicar botaoEcraInteiro")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("janela")).endsWith(QStringLiteral(" FullScreen")));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playerTitulo")), QStringLiteral("false"));
        app.capturar(QStringLiteral("leitor-ecra-inteiro"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("janela")), antes);
        QCOMPARE(app.pedir(QStringLiteral("visivel playerTitulo")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"));

        // Playing again, then closed with the back arrow: one last position.
        QCOMPARE(app.pedir(QStringLiteral("clicar botaoPausa")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(decorrido() >= 1, 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QTRY_VERIFY(sim->servico().retoma(QStringLiteral("demo"), QStringLiteral("default:4242")).has_value());
        QVERIFY(sim->servico().retoma(QStringLiteral("demo"), QStringLiteral("default:4242"))->first >= 1000);
    }

    // Films: filtered and sorted by name, scrolled, a detail page opened and the
    // film played from its saved position; back at the grid, scroll, filter and
    // order are as they were. Series: the newest one's specials season chosen,
    // an episode played under its own resume id.
    void filmesESeries() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        // The controls (and the elapsed time read from them) stay up.
        App app(*sim, {QStringLiteral("VELORA_TEST_CONTROLOS_MS=3600000")});
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);

        // The names the filter keeps, and the first of them by name (lower case, code units).
        QHash<QString, int> idDoNome;
        QStringList comLisboa;
        for (int id = 20001; !sim->catalogo().titulo(QStringLiteral("movie"), id).isEmpty(); ++id) {
            const QString nome = sim->catalogo().titulo(QStringLiteral("movie"), id);
            idDoNome.insert(nome, id);
            if (nome.toLower().contains(QStringLiteral("lisboa"))) comLisboa << nome;
        }
        std::sort(comLisboa.begin(), comLisboa.end(),
                  [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
        QVERIFY(comLisboa.size() > 20);

        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Filmes")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel poster:0")), QStringLiteral("true"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("escrever filtro Lisboa")), QString());
        QCOMPARE(app.pedir(QStringLiteral("clicar ordenar")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel ordem:nome")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("clicar ordem:nome")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("texto rotuloOrdem")), QStringLiteral("Nome (A-Z)"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade poster:0 nome")), comLisboa.first(), 10000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade grelha:Filmes count")), QString::number(comLisboa.size()));

        // Scrolled down, then the first poster wholly inside the grid is opened.
        QCOMPARE(app.pedir(QStringLiteral("rolar grelha:Filmes 3")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("propriedade grelha:Filmes contentY")).toDouble() > 50);
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade grelha:Filmes moving")), QStringLiteral("false"));
        const QString rolagem = app.pedir(QStringLiteral("propriedade grelha:Filmes contentY"));
        const auto retangulo = [&](const QString& nome) {
            const QStringList r = app.pedir(QStringLiteral("retangulo ") + nome).split(QLatin1Char(' '));
            return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
        };
        const QRect grelha = retangulo(QStringLiteral("grelha:Filmes"));
        QString poster;
        for (int i = 0; i < comLisboa.size() && poster.isEmpty(); ++i) {
            const QString nome = QStringLiteral("poster:") + QString::number(i);
            if (app.pedir(QStringLiteral("visivel ") + nome) == QLatin1String("true") && i > 0 &&
                grelha.contains(retangulo(nome)))
                poster = nome;
        }
        QVERIFY(!poster.isEmpty());
        const QString titulo = app.pedir(QStringLiteral("propriedade ") + poster + QStringLiteral(" nome"));
        QVERIFY2(idDoNome.contains(titulo), qPrintable(titulo));
        const QString id = QString::number(idDoNome.value(titulo));
        sim->servico().guardarRetoma(QStringLiteral("demo"), QStringLiteral("default:") + id, 12000, 30000);

        QCOMPARE(app.pedir(QStringLiteral("clicar ") + poster), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("texto tituloDetalhe")), titulo);
        app.capturar(QStringLiteral("filme-detalhe"));
        QCOMPARE(app.pedir(QStringLiteral("clicar verFilme")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("texto playerTitulo")), titulo);
        const auto decorrido = [&] {
            const QString s = app.pedir(QStringLiteral("texto tempo")).section(QLatin1Char(' '), 0, 0);
            return s.contains(QLatin1Char(':'))
                       ? s.section(QLatin1Char(':'), 0, 0).toInt() * 60 + s.section(QLatin1Char(':'), 1, 1).toInt()
                       : -1;
        };
        // From the saved 12 s: playing from the start could not get there this soon.
        QTRY_VERIFY_WITH_TIMEOUT(decorrido() >= 12, 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade grelha:Filmes contentY")), rolagem);
        QCOMPARE(app.pedir(QStringLiteral("texto filtro")), QStringLiteral("Lisboa"));
        QCOMPARE(app.pedir(QStringLiteral("texto rotuloOrdem")), QStringLiteral("Nome (A-Z)"));
        QCOMPARE(app.pedir(QStringLiteral("propriedade grelha:Filmes count")), QString::number(comLisboa.size()));
        app.capturar(QStringLiteral("filmes-de-volta"));

        // The newest series (the first one) has a specials season besides its others.
        const QString serie = sim->catalogo().titulo(QStringLiteral("series"), 30001);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Séries")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade poster:0 nome")), serie, 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar poster:0")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("visivel verFilme")), QStringLiteral("false"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel ficha:Esp.")), QStringLiteral("true"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar ficha:Esp.")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("texto cabecalhoTemporada")).startsWith(QStringLiteral("Especiais · ")));
        app.capturar(QStringLiteral("serie-especiais"));
        QCOMPARE(app.pedir(QStringLiteral("clicar episodio:1")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        QVERIFY(app.pedir(QStringLiteral("texto playerTitulo")).startsWith(serie + QStringLiteral(" · ")));
        QTRY_VERIFY_WITH_TIMEOUT(decorrido() >= 1, 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        // Episode ids: the series' id times 1000, 50 per season, then the episode.
        QTRY_VERIFY(sim->servico().retoma(QStringLiteral("demo"), QStringLiteral("default:30001001")).has_value());
    }

    // Live TV: the home page opens on "Direto" with the first channel playing
    // on the stage (its pixels move); another channel gets its own player;
    // "Parar", leaving the section and a full-window player all turn the
    // preview off; the guide sheet opens and closes; the keyboard moves the
    // selection; a past programme replays in the full-window player.
    void diretoComPreviaGuiaERever() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const auto canais = sim->catalogo().canais();
        const QString id1 = QString::number(canais.at(0).id), id2 = QString::number(canais.at(1).id);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("texto contagem")),
                     QString::number(canais.size()) + QStringLiteral(" canais"));

        // Two frames of the preview a moment apart differ: it plays.
        const QStringList r = app.pedir(QStringLiteral("retangulo stage-") + id1).split(QLatin1Char(' '));
        QCOMPARE(r.size(), 4);
        const QRect zona(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt() / 2);  // above the programme text
        const QString dir = QDir(casaTemporaria.path()).filePath(QStringLiteral("quadro"));
        const auto quadro = [&](int n) {
            const QString f = dir + QString::number(n) + QStringLiteral(".png");
            app.pedir(QStringLiteral("captura ") + f);
            return QImage(f).copy(zona);
        };
        QTRY_VERIFY_WITH_TIMEOUT(quadro(1) != quadro(2), 15000);
        app.capturar(QStringLiteral("direto"));

        // Another channel: its own player; the first one is gone.
        QCOMPARE(app.pedir(QStringLiteral("clicar canal:") + id2), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id2), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("false"));
        // ↑ goes back to the first channel, and its preview.
        QCOMPARE(app.pedir(QStringLiteral("tecla Up")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"));

        // "Parar": the big play button; it starts the preview again.
        QCOMPARE(app.pedir(QStringLiteral("clicar stageBtn:close")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("false"));
        QCOMPARE(app.pedir(QStringLiteral("clicar playGrande")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"));

        // The stage's "Ecra inteiro": the window goes full screen; Escape brings it back.
        const QString janela = app.pedir(QStringLiteral("janela"));
        QCOMPARE(app.pedir(QStringLiteral("clicar stageBtn:fullscreen")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("janela")).endsWith(QStringLiteral(" FullScreen")));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("janela")), janela);

        // The channel guide sheet.
        QCOMPARE(app.pedir(QStringLiteral("clicar guiaDoCanal")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("true"));
        app.capturar(QStringLiteral("direto-guia-do-canal"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("false"));

        // Leaving "Direto" stops the preview; coming back shows the play button.
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Guia")), QString());
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Direto")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));

        // A full-window player turns the preview off too.
        QCOMPARE(app.pedir(QStringLiteral("clicar playGrande")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"));
        const QString filme = sim->urlMedia(sim::ExemploMedia::FilmeSemTitulos);
        QCOMPARE(app.pedir(QStringLiteral("leitor - ") + filme + QStringLiteral(" Filme")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));

        // Replay: the first channel keeps an archive; its guide now holds a
        // programme that ended an hour ago (whatever the time of day).
        QVERIFY(canais.at(0).arquivo);
        const qint64 agora = QDateTime::currentSecsSinceEpoch();
        const QString inicio =
            QDateTime::fromSecsSinceEpoch(agora - 7200).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QByteArray guia =
            QStringLiteral(
                R"({"epg_listings":[{"title":"%1","start":"%2","end":"x","start_timestamp":"%3","stop_timestamp":"%4"},)"
                R"({"title":"%5","now_playing":1,"start_timestamp":"%4","stop_timestamp":"%6"}]})")
                .arg(QString::fromLatin1(QByteArrayLiteral("Programa Antigo").toBase64()), inicio)
                .arg(agora - 7200)
                .arg(agora - 3600)
                .arg(QString::fromLatin1(QByteArrayLiteral("Agora").toBase64()))
                .arg(agora + 3600)
                .toUtf8();
        sim->roteiro(QStringLiteral("/api/v1/xt"), [guia, id1](const sim::Pedido& p) -> std::optional<sim::Resposta> {
            if (p.parametro(QStringLiteral("action")) == QLatin1String("get_simple_data_table") &&
                p.parametro(QStringLiteral("stream_id")) == id1)
                return sim::Resposta::json(200, guia);
            return std::nullopt;
        });
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Guia")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel guiaCanal:") + id2), QStringLiteral("true"), 15000);
        // Its guide was asked for at start, before the script: select it again.
        QCOMPARE(app.pedir(QStringLiteral("clicar guiaCanal:") + id2), QString());
        QCOMPARE(app.pedir(QStringLiteral("clicar guiaCanal:") + id1), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel rever")), QStringLiteral("true"), 15000);
        app.capturar(QStringLiteral("guia"));
        QCOMPARE(app.pedir(QStringLiteral("clicar rever")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("texto playerTitulo")),
                 canais.at(0).nome + QStringLiteral(" · Programa Antigo"));
        app.capturar(QStringLiteral("rever"));
    }

    // Tab on the home page with "Direto" visits every control there, each
    // with a role and a name a screen reader can read: the top bar, the rail,
    // the chips, the channel list (on its selected row) and the stage's
    // buttons; after the last it comes round to the first. Enter on a control
    // reached by Tab acts on it, and the focus ring shows only then.
    void tabPercorreDireto() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const auto canais = sim->catalogo().canais();
        const QString id1 = QString::number(canais.at(0).id);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel stageBtn:close")), QStringLiteral("true"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("texto contaNome")), QStringLiteral("Conta Demo"));
        // The preview's player comes a little after the page is drawn (with
        // the media engine): the walk starts once it is there, as a viewer's would.
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"), 15000);
        // The window takes the keyboard, as when the viewer brings it forward;
        // no ring shows before a key is pressed.
        QCOMPARE(app.pedir(QStringLiteral("ativar")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("foco")) != QStringLiteral("-"));
        QCOMPARE(app.pedir(QStringLiteral("visivel anelFoco")), QStringLiteral("false"));

        // Each stop as "role|name"; the walk ends when a stop comes round again.
        QStringList paragens;
        for (int i = 0; i < 80; ++i) {
            QCOMPARE(app.pedir(QStringLiteral("tecla Tab")), QString());
            const QString foco = app.pedir(QStringLiteral("foco"));
            const QString paragem = foco.section(QLatin1Char('|'), 1);
            QVERIFY2(!paragem.section(QLatin1Char('|'), 0, 0).isEmpty(), qPrintable(foco));
            QVERIFY2(!paragem.section(QLatin1Char('|'), 1).trimmed().isEmpty(), qPrintable(foco));
            if (paragens.contains(paragem)) break;
            paragens << paragem;
        }
        QVERIFY2(paragens.size() < 80, "Tab never came round");
        const QStringList esperadas{
            QStringLiteral("Button|Pesquisar canais, filmes, séries…"),
            QStringLiteral("Button|Novidades"),
            QStringLiteral("StaticText|Conta Demo, Ligado ao painel"),
            QStringLiteral("Button|Direto"),
            QStringLiteral("Button|Guia"),
            QStringLiteral("Button|Filmes"),
            QStringLiteral("Button|Séries"),
            QStringLiteral("Button|Resultados"),
            QStringLiteral("Button|Rádio"),
            QStringLiteral("Button|Definições"),
            QStringLiteral("Button|★ Favoritos"),
            QStringLiteral("Button|") + sim->catalogo().categorias(QStringLiteral("live")).at(0).nome,
            QStringLiteral("ListItem|") + canais.at(0).nome,
            QStringLiteral("Button|Ecra inteiro"),
            QStringLiteral("Button|Parar"),
            QStringLiteral("Button|Ver agora"),
            QStringLiteral("Button|Favorito"),
            QStringLiteral("Button|Guia do canal"),
        };
        for (const QString& e : esperadas)
            QVERIFY2(paragens.contains(e),
                     qPrintable(e + QStringLiteral(" not in ") + paragens.join(QStringLiteral(", "))));
        // Top bar, then rail, then the section, as they read on screen.
        QVERIFY(paragens.indexOf(esperadas.at(0)) < paragens.indexOf(esperadas.at(3)));
        QVERIFY(paragens.indexOf(esperadas.at(9)) < paragens.indexOf(esperadas.at(10)));
        QVERIFY(paragens.indexOf(esperadas.at(12)) < paragens.indexOf(esperadas.at(13)));
        // Arrows move along the list that Tab entered, not to the next control.
        for (int i = 0; i < 80 && !app.pedir(QStringLiteral("foco")).startsWith(QStringLiteral("canal:")); ++i)
            app.pedir(QStringLiteral("tecla Tab"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Down")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("foco")), QStringLiteral("canal:") + QString::number(canais.at(1).id) +
                                                            QStringLiteral("|ListItem|") + canais.at(1).nome);

        // Round to "Parar" and press Enter: the preview stops, as a click does.
        for (int i = 0;
             i < 80 && app.pedir(QStringLiteral("foco")).section(QLatin1Char('|'), 2) != QStringLiteral("Parar"); ++i)
            app.pedir(QStringLiteral("tecla Tab"));
        QCOMPARE(app.pedir(QStringLiteral("foco")).section(QLatin1Char('|'), 2), QStringLiteral("Parar"));
        QCOMPARE(app.pedir(QStringLiteral("visivel anelFoco")), QStringLiteral("true"));
        app.capturar(QStringLiteral("direto-foco"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Return")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("false"));
    }

    // The desktop's media controls and the media keys, through the session
    // bus: while the stage previews a channel they show it playing, with the
    // channel's name, the programme on air and a local copy of its logo, and
    // Next and Previous zap the list as ↓ and ↑ do. On a full-window film
    // PlayPause pauses it, SetPosition and Seek move it, and Stop closes the
    // page, after which nothing plays.
    void controlosMultimediaDoAmbiente() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        QVERIFY2(ClienteMpris::bus().isConnected(), "no session bus: run under dbus-run-session");
        App app(*sim, {QStringLiteral("VELORA_TEST_CONTROLOS_MS=3600000")});
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const auto canais = sim->catalogo().canais();
        const QString id1 = QString::number(canais.at(0).id), id2 = QString::number(canais.at(1).id);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"), 15000);

        ClienteMpris mpris(app.processo.processId());
        QTRY_VERIFY(mpris.encontrar());
        QTRY_COMPARE_WITH_TIMEOUT(mpris.propriedade(QStringLiteral("PlaybackStatus")).toString(),
                                  QStringLiteral("Playing"), 15000);
        // The stage shows the programme on air once the guide is in (the
        // channel's name until then).
        QTRY_VERIFY_WITH_TIMEOUT(app.pedir(QStringLiteral("texto tituloPrograma")) != canais.at(0).nome, 15000);
        const QString programa = app.pedir(QStringLiteral("texto tituloPrograma"));
        QVERIFY(!programa.isEmpty() && !programa.startsWith(QLatin1Char('!')));
        const auto metadadosDoCanal = [&] {
            const QVariantMap m = mpris.metadados();
            const QUrl arte(m.value(QStringLiteral("mpris:artUrl")).toString());
            return m.value(QStringLiteral("xesam:title")).toString() == canais.at(0).nome &&
                   m.value(QStringLiteral("xesam:artist")).toStringList() == QStringList{programa} &&
                   arte.isLocalFile() && QImage(arte.toLocalFile()).width() > 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(metadadosDoCanal(), qPrintable(QDebug::toString(mpris.metadados())), 15000);
        QCOMPARE(mpris.propriedade(QStringLiteral("CanGoNext")).toBool(), true);
        QCOMPARE(mpris.propriedade(QStringLiteral("CanSeek")).toBool(), false);

        // Next and Previous: the list's selection moves, and the stage follows.
        QVERIFY(mpris.chamar(QStringLiteral("Next")));
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade canal:") + id2 + QStringLiteral(" ativo")),
                     QStringLiteral("true"));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id2), QStringLiteral("true"));
        QTRY_COMPARE(mpris.metadados().value(QStringLiteral("xesam:title")).toString(), canais.at(1).nome);
        QVERIFY(mpris.chamar(QStringLiteral("Previous")));
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade canal:") + id1 + QStringLiteral(" ativo")),
                     QStringLiteral("true"));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel stage-") + id1), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("propriedade canal:") + id2 + QStringLiteral(" ativo")),
                 QStringLiteral("false"));

        // A full-window film takes the controls over.
        const QString filme = sim->urlMedia(sim::ExemploMedia::FilmeSemTitulos);
        QCOMPARE(app.pedir(QStringLiteral("leitor - ") + filme + QStringLiteral(" Filme Comandado")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        // "m:ss / 0:30" -> the elapsed seconds.
        const auto decorrido = [&] {
            const QString t = app.pedir(QStringLiteral("texto tempo"));
            if (!t.endsWith(QStringLiteral(" / 0:30"))) return -1;
            const QString s = t.section(QLatin1Char(' '), 0, 0);
            return s.section(QLatin1Char(':'), 0, 0).toInt() * 60 + s.section(QLatin1Char(':'), 1, 1).toInt();
        };
        QTRY_VERIFY_WITH_TIMEOUT(decorrido() >= 1, 20000);
        QTRY_COMPARE(mpris.metadados().value(QStringLiteral("xesam:title")).toString(),
                     QStringLiteral("Filme Comandado"));
        QTRY_COMPARE(mpris.propriedade(QStringLiteral("CanSeek")).toBool(), true);
        QCOMPARE(mpris.propriedade(QStringLiteral("CanGoNext")).toBool(), false);
        QCOMPARE(mpris.metadados().value(QStringLiteral("mpris:length")).toLongLong() / 1000000, 30);

        QVERIFY(mpris.chamar(QStringLiteral("PlayPause")));
        QTRY_COMPARE(app.pedir(QStringLiteral("texto botaoPausa")), QStringLiteral("Reproduzir"));
        QTRY_COMPARE(mpris.propriedade(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));

        // Paused, so the position stays where it is put.
        const QVariant faixa =
            QVariant::fromValue(mpris.metadados().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>());
        QVERIFY(mpris.chamar(QStringLiteral("SetPosition"), {faixa, qlonglong(20000000)}));
        QTRY_COMPARE(decorrido(), 20);
        // The desktop hears of the jump; Seek counts from there.
        QTRY_COMPARE(mpris.propriedade(QStringLiteral("Position")).toLongLong() / 1000000, 20);
        QVERIFY(mpris.chamar(QStringLiteral("Seek"), {qlonglong(-5000000)}));
        QTRY_COMPARE(decorrido(), 15);
        QTRY_COMPARE(mpris.propriedade(QStringLiteral("Position")).toLongLong() / 1000000, 15);

        // Stop leaves the page as its back arrow does; the preview stayed off.
        QVERIFY(mpris.chamar(QStringLiteral("Stop")));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QTRY_COMPARE(mpris.propriedade(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
        QCOMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));
    }

    // The search page from the top bar: a channel's name finds that channel
    // alone and its row opens the full-window player; a film's name opens the
    // film's page; Escape closes the search.
    void pesquisaAbreCanalEFilme() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);

        // A name no other of its kind contains: the only row of its group.
        // Latin-1 only, as the probe types one UTF-16 unit per key.
        const auto unico = [](const QStringList& nomes) {
            for (const QString& n : nomes) {
                if (n.size() < 4 || n.size() > 40 || std::ranges::any_of(n, [](QChar c) { return c.unicode() > 0xFF; }))
                    continue;
                const auto contem = [&](const QString& outro) {
                    return outro != n && outro.contains(n, Qt::CaseInsensitive);
                };
                if (std::none_of(nomes.begin(), nomes.end(), contem)) return n;
            }
            return QString();
        };
        QStringList canais, filmes;
        for (const auto& c : sim->catalogo().canais())
            if (!c.radio) canais << c.nome;
        for (int id = 20001; !sim->catalogo().titulo(QStringLiteral("movie"), id).isEmpty(); ++id)
            filmes << sim->catalogo().titulo(QStringLiteral("movie"), id);
        const QString canal = unico(canais), filme = unico(filmes);
        QVERIFY(!canal.isEmpty() && !filme.isEmpty());

        QCOMPARE(app.pedir(QStringLiteral("clicar pesquisa")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pesquisa"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPesquisa ") + canal), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto legenda:Canais")), QStringLiteral("Canais · 1"),
                                  10000);
        app.capturar(QStringLiteral("pesquisa-canal"));
        QCOMPARE(app.pedir(QStringLiteral("clicar resultado:Canais:0")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("texto playerTitulo")), canal);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pesquisa"), 10000);

        QCOMPARE(app.pedir(QStringLiteral("clicar limparPesquisa")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("texto campoPesquisa")), QString());
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPesquisa ") + filme), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto legenda:Filmes")), QStringLiteral("Filmes · 1"),
                                  10000);
        app.capturar(QStringLiteral("pesquisa-filme"));
        QCOMPARE(app.pedir(QStringLiteral("clicar resultado:Filmes:0")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("texto tituloDetalhe")), filme);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pesquisa"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);
    }

    // Radio: the section counts the stations, each once; a station's tile
    // opens the full-window player under the station's name.
    void radioContaETocaEstacao() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QMap<int, QString> estacoes;
        for (const auto& c : sim->catalogo().canais())
            if (c.radio) estacoes.insert(c.id, c.nome);
        QVERIFY(estacoes.size() > 2);

        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Rádio")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto contagemRadio")),
                                  QString::number(estacoes.size()) + QStringLiteral(" estações"), 15000);
        // The second station, so a tile other than the first is hit.
        const int id = std::next(estacoes.begin()).key();
        const QString tile = QStringLiteral("estacao:") + QString::number(id);
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel ") + tile), QStringLiteral("true"));
        app.capturar(QStringLiteral("radio"));
        QCOMPARE(app.pedir(QStringLiteral("clicar ") + tile), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("texto playerTitulo")), estacoes.value(id));
        app.capturar(QStringLiteral("radio-leitor"));
    }

    // A brand in the hello renames and recolours the app: title, window title,
    // accent and logo; after a restart in the same HOME it shows while the
    // first hello is still unanswered.
    void marcaDoServicoSobreviveAoReinicio() {
        sim::Marca::adicionarConta(sim->servico());
        sim::Marca::semear(sim->servico(), sim->urlBase());
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("login"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("visivel brandTituloNome")), QStringLiteral("false"));  // "Vel" + "ora"
        QCOMPARE(app.pedir(QStringLiteral("titulo")), QStringLiteral("Velora"));
        QCOMPARE(app.pedir(QStringLiteral("escrever campoUtilizador ") + sim::Marca::kConta), QString());
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPassword velora")), QString());
        QCOMPARE(app.pedir(QStringLiteral("tecla Return")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);

        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto brandTituloNome")), QStringLiteral("Aurora TV"),
                                  10000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade brandTituloNome color")), QStringLiteral("#ff7a1a"));
        QTRY_COMPARE(app.pedir(QStringLiteral("titulo")), QStringLiteral("Aurora TV"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade brandEmblema comLogo")), QStringLiteral("true"),
                                  15000);
        app.capturar(QStringLiteral("marca-home"));
        const QString casa = app.casa.path();
        app.processo.kill();
        app.processo.waitForFinished(5000);

        // The hello never answers now: whatever shows comes from what was kept.
        sim->limparRegisto();
        sim->roteiro(QStringLiteral("/api/v1/pc/hello"), sim::Resposta{.nuncaResponder = true});
        App outra(*sim, {}, casa);
        QVERIFY(outra.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(outra.pedir(QStringLiteral("texto bootEstado")), QStringLiteral("A ligar ao painel…"),
                                  15000);
        QTRY_VERIFY(std::ranges::any_of(
            sim->registo(), [](const sim::Pedido& p) { return p.caminho == QLatin1String("/api/v1/pc/hello"); }));
        QCOMPARE(outra.pedir(QStringLiteral("texto brandTituloNome")), QStringLiteral("Aurora TV"));
        QCOMPARE(outra.pedir(QStringLiteral("propriedade brandTituloNome color")), QStringLiteral("#ff7a1a"));
        QCOMPARE(outra.pedir(QStringLiteral("titulo")), QStringLiteral("Aurora TV"));
        outra.capturar(QStringLiteral("marca-arranque"));
    }

    // Football results: the cards of the simulator's matches; the silent
    // refresh (a second here) brings new scores into the same list, which
    // keeps its scroll position and never shows the spinner again.
    void resultadosAtualizamSemReconstruir() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        // The usual answer, with a goal more for every home team once asked.
        auto golos = std::make_shared<std::atomic<int>>(0);
        auto pedidos = std::make_shared<std::atomic<int>>(0);
        const QString base = sim->urlBase();
        sim->roteiro(
            QStringLiteral("/api/v1/sports"),
            [golos, pedidos, base](const sim::Pedido&) -> std::optional<sim::Resposta> {
                ++*pedidos;
                QJsonObject corpo =
                    QJsonDocument::fromJson(sim::Desporto::corpoNormal(QDateTime::currentSecsSinceEpoch(), base))
                        .object();
                QJsonArray jogos = corpo.value(QStringLiteral("jogos")).toArray();
                for (auto&& j : jogos) {
                    QJsonObject jogo = j.toObject();
                    QJsonObject placar = jogo.value(QStringLiteral("score")).toObject();
                    if (!placar.value(QStringLiteral("h")).isDouble()) continue;
                    placar.insert(QStringLiteral("h"), placar.value(QStringLiteral("h")).toInt() + golos->load());
                    jogo.insert(QStringLiteral("score"), placar);
                    j = jogo;
                }
                corpo.insert(QStringLiteral("jogos"), jogos);
                return sim::Resposta::json(200, QJsonDocument(corpo).toJson(QJsonDocument::Compact));
            });
        App app(*sim, {QStringLiteral("VELORA_TEST_PERIODO_DESPORTO_MS=1000")});
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Resultados")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel jogo:0")), QStringLiteral("true"), 15000);
        const int n = app.pedir(QStringLiteral("propriedade listaJogos count")).toInt();
        QCOMPARE(app.pedir(QStringLiteral("texto contagemJogos")), QString::number(n) + QStringLiteral(" jogos"));
        QVERIFY(n > 8);
        app.capturar(QStringLiteral("resultados"));

        QCOMPARE(app.pedir(QStringLiteral("rolar listaJogos 2")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("propriedade listaJogos contentY")).toDouble() > 50);
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade listaJogos moving")), QStringLiteral("false"));
        const QString rolagem = app.pedir(QStringLiteral("propriedade listaJogos contentY"));
        // A card on screen with a score.
        QString cartao, placar;
        for (int i = n - 1; i >= 0 && cartao.isEmpty(); --i) {
            const QString nome = QStringLiteral("jogo:") + QString::number(i);
            if (app.pedir(QStringLiteral("visivel ") + nome) != QLatin1String("true")) continue;
            placar = app.pedir(QStringLiteral("propriedade ") + nome + QStringLiteral(" placar"));
            if (!placar.isEmpty()) cartao = nome;
        }
        QVERIFY(!cartao.isEmpty());
        const int antes = pedidos->load();
        *golos = 1;
        QTRY_VERIFY_WITH_TIMEOUT(pedidos->load() > antes, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            app.pedir(QStringLiteral("propriedade ") + cartao + QStringLiteral(" placar")) != placar, 10000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade listaJogos contentY")), rolagem);
        QCOMPARE(app.pedir(QStringLiteral("propriedade listaJogos count")), QString::number(n));
        QCOMPARE(app.pedir(QStringLiteral("visivel resultadosACarregar")), QStringLiteral("false"));
        app.capturar(QStringLiteral("resultados-atualizados"));
    }

    // News since a week ago: the prompt comes once after the first frame with
    // the bell's count in its title; "Ver" lands on Filmes with the preview
    // stopped. The bell then opens the sheet of those posters, its badge goes,
    // a poster opens its page and going back finds the home page.
    void novidadesPromptESino() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        QTemporaryDir casa;
        QDir().mkpath(casa.path() + QStringLiteral("/.local/share/Velora"));
        QFile notif(casa.path() + QStringLiteral("/.local/share/Velora/notif.json"));
        QVERIFY(notif.open(QIODevice::WriteOnly));
        const qint64 semanaAtras = QDateTime::currentSecsSinceEpoch() - 7 * 86400;
        notif.write(QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})").arg(semanaAtras).toUtf8());
        notif.close();
        App app(*sim, {}, casa.path());
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel dialogoTitulo")), QStringLiteral("true"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel sinoContagem")), QStringLiteral("true"));
        const QString n = app.pedir(QStringLiteral("texto sinoNumero"));
        QVERIFY(n.toInt() > 4);
        QCOMPARE(app.pedir(QStringLiteral("texto dialogoTitulo")), QStringLiteral("Chegaram %1 novidades").arg(n));
        QCOMPARE(app.pedir(QStringLiteral("texto dialogoLinhaTexto:4")),
                 QStringLiteral("e mais %1…").arg(n.toInt() - 4));
        app.capturar(QStringLiteral("novidades-prompt"));
        QCOMPARE(app.pedir(QStringLiteral("clicar botao:Ver")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("visivel dialogo")) != QStringLiteral("true"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel grelha:Filmes")), QStringLiteral("true"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Direto")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel playGrande")), QStringLiteral("true"));

        QCOMPARE(app.pedir(QStringLiteral("clicar sino")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel folhaNovidades")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("texto folhaContagem")), n + QStringLiteral(" novos"));
        QCOMPARE(app.pedir(QStringLiteral("visivel sinoContagem")), QStringLiteral("false"));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel novidade:0")), QStringLiteral("true"));
        app.capturar(QStringLiteral("novidades-folha"));
        QCOMPARE(app.pedir(QStringLiteral("clicar novidade:0")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel folhaNovidades")), QStringLiteral("false"));
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));

        // Seen now: a second click shows the empty sheet.
        QCOMPARE(app.pedir(QStringLiteral("clicar sino")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel semNovidades")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("texto folhaContagem")), QStringLiteral("0 novos"));
        QCOMPARE(app.pedir(QStringLiteral("clicar fecharNovidades")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel folhaNovidades")), QStringLiteral("false"));
    }

    // A volume change in one player is where the next player starts, and is
    // kept on disk for the next run.
    void volumeSegueParaOProximoLeitor() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim, {QStringLiteral("VELORA_TEST_CONTROLOS_MS=3600000")});
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const QString filme = sim->urlMedia(sim::ExemploMedia::FilmeSemTitulos);
        QCOMPARE(app.pedir(QStringLiteral("leitor - ") + filme + QStringLiteral(" Primeiro")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 15000);
        // Playing: the opening sequence (which sets the stored volume) is over
        // and the page has the keys.
        QTRY_VERIFY_WITH_TIMEOUT(!app.pedir(QStringLiteral("texto tempo")).startsWith(QStringLiteral("0:00")), 15000);
        const double antes = app.pedir(QStringLiteral("propriedade volume value")).toDouble();
        QVERIFY(antes >= 10);
        // ↓ twice: two volume steps down.
        QCOMPARE(app.pedir(QStringLiteral("tecla Down")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade volume value")).toDouble(), antes - 5);
        QCOMPARE(app.pedir(QStringLiteral("tecla Down")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade volume value")).toDouble(), antes - 10);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);

        QCOMPARE(app.pedir(QStringLiteral("leitor - ") + filme + QStringLiteral(" Segundo")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto playerTitulo")), QStringLiteral("Segundo"), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade volume value")).toDouble(), antes - 10);
        // Written (in the background) when the first player closed.
        const auto somGravado = [&] {
            QFile som(app.casa.path() + QStringLiteral("/.local/share/Velora/som.json"));
            return som.open(QIODevice::ReadOnly) && som.readAll().contains(QByteArray::number(antes - 10));
        };
        QTRY_VERIFY2(somGravado(), "som.json sem o novo volume");
    }

    // While a list loads, its section shows the loading ring in the accent
    // colour, which stands out from the page (the toolkit's own indicator drew
    // in a colour close to the page's): the live list, the guide, both grids,
    // the results, the radio and the search page.
    void carregamentoVisivelNoAcento() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        // No listing and no results ever answer.
        sim->roteiro(QStringLiteral("/api/v1/xt"), sim::Resposta{.nuncaResponder = true});
        sim->roteiro(QStringLiteral("/api/v1/sports"), sim::Resposta{.nuncaResponder = true});
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const QString quadro = QDir(casaTemporaria.path()).filePath(QStringLiteral("carregamento.png"));
        // The accent, as the selected rail entry shows it.
        const QColor acento(app.pedir(QStringLiteral("propriedade rail:Direto corConteudo")));
        QVERIFY(acento.isValid());
        const struct {
            const char* abrir;
            const char* anel;
        } casos[] = {{"rail:Direto", "aCarregarCanais"},         {"rail:Guia", "aCarregarGuia"},
                     {"rail:Filmes", "aCarregar:Filmes"},        {"rail:Séries", "aCarregar:Séries"},
                     {"rail:Resultados", "resultadosACarregar"}, {"rail:Rádio", "aCarregarRadio"},
                     {"pesquisa", "aCarregarPesquisa"}};
        for (const auto& c : casos) {
            const QString anel = QString::fromUtf8(c.anel);
            QCOMPARE(app.pedir(QStringLiteral("clicar ") + QString::fromUtf8(c.abrir)), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel ") + anel), QStringLiteral("true"), 10000);
            // A ring of 40 points with a 3-point stroke: a few hundred pixels.
            QTRY_VERIFY2(pixelsDaCor(app, anel, acento, quadro) > 100, c.anel);
        }
        app.capturar(QStringLiteral("pesquisa-a-carregar"));
    }

    // Names with flags and other emoji, Chinese, Japanese, Korean, Arabic,
    // Hebrew and combining marks (the simulator's awkward names, on every
    // channel, station, film, series and category) are drawn with real glyphs
    // on every screen that lists them: no visible text has a glyph that no
    // font of the chain has.
    void nomesDificeisDesenhados() {
        novoSim({.escala = {.nomesDificeis = true}});
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        const auto canais = sim->catalogo().canais();
        const QString canal = QString::number(canais.at(0).id);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel canal:") + canal), QStringLiteral("true"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade canal:") + canal + QStringLiteral(" canalNome")),
                 canais.at(0).nome);
        // The check sees a glyph no font has: an unassigned code point.
        QCOMPARE(app.pedir(QStringLiteral("glifosEmFalta canal:") + canal + QStringLiteral(" A\u0378")),
                 QStringLiteral("1"));

        const auto semCaixas = [&](const char* ecra) {
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("semGlifos")), QString(), 10000);
            app.capturar(QStringLiteral("nomes-dificeis-") + QString::fromUtf8(ecra));
        };
        semCaixas("direto");
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Guia")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel guiaCanal:") + canal), QStringLiteral("true"),
                                  15000);
        semCaixas("guia");
        for (const char* secao : {"Filmes", "Séries"}) {
            QCOMPARE(app.pedir(QStringLiteral("clicar rail:") + QString::fromUtf8(secao)), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel poster:0")), QStringLiteral("true"), 15000);
            semCaixas(secao);
        }
        // A series' page: the name as the title, the seasons and episodes.
        QCOMPARE(app.pedir(QStringLiteral("clicar poster:0")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel temporadas")), QStringLiteral("true"), 15000);
        semCaixas("serie");
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Rádio")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel grelhaRadio")), QStringLiteral("true"), 15000);
        semCaixas("radio");
        QCOMPARE(app.pedir(QStringLiteral("clicar pesquisa")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pesquisa"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPesquisa 1")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel legenda:Canais")), QStringLiteral("true"), 15000);
        semCaixas("pesquisa");
    }

    // The settings page from the rail: its four cards with this device's
    // facts (the brand's support contact among them), a copy button's
    // confirmation, "Procurar" with nothing offered, and signing out, which
    // leaves the login page alone on the stack.
    void paginaDasDefinicoes() {
        sim::Marca::adicionarConta(sim->servico());
        sim::Marca::semear(sim->servico(), sim->urlBase());
        sim->servico().registarDispositivo(kSn, sim::Marca::kConta);
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Definições")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pagina:definicoes"), 10000);
        const QStringList titulos{QStringLiteral("ESTE APARELHO"), QStringLiteral("ATUALIZAÇÕES"),
                                  QStringLiteral("PROTEÇÃO VPN"), QStringLiteral("CONTA")};
        const QStringList cartoes{QStringLiteral("aparelho"), QStringLiteral("atualizacoes"), QStringLiteral("vpn"),
                                  QStringLiteral("conta")};
        for (qsizetype i = 0; i < cartoes.size(); ++i)
            QCOMPARE(app.pedir(QStringLiteral("texto cartao:") + cartoes[i]), titulos[i]);
        QTRY_COMPARE(app.pedir(QStringLiteral("texto valor:serie")), kSn);
        QCOMPARE(app.pedir(QStringLiteral("texto valor:conta")), QStringLiteral("Conta Marca"));
        QCOMPARE(app.pedir(QStringLiteral("texto valor:versao")), QStringLiteral("0.0.11"));
        QCOMPARE(app.pedir(QStringLiteral("texto valor:sistema")), QStringLiteral("Linux"));
        QCOMPARE(app.pedir(QStringLiteral("propriedade linha:apoio visible")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("texto valor:apoio")),
                 QStringLiteral("suporte@aurora.example · 210 000 000"));
        app.capturar(QStringLiteral("definicoes"));

        QCOMPARE(app.pedir(QStringLiteral("clicar copiar:serie")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("propriedade faixaMensagem texto")),
                     QStringLiteral("Número de série copiado."));

        QCOMPARE(app.pedir(QStringLiteral("clicar procurar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade faixaMensagem texto")),
                                  QStringLiteral("Já tens a versão mais recente."), 15000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade procurar enabled")), QStringLiteral("true"));

        QCOMPARE(app.pedir(QStringLiteral("clicar terminarSessao")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("texto dialogoTitulo")), QStringLiteral("Terminar sessão"));
        app.capturar(QStringLiteral("definicoes-terminar"));
        QCOMPARE(app.pedir(QStringLiteral("clicar botao:terminarSessao")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("login"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("propriedade pilha depth")), QStringLiteral("1"));
    }

    // An update from the settings page: "Procurar" finds the offer, its dialog
    // gives the version and the notes, and "Atualizar agora" downloads it and
    // says that it will be installed on quitting.
    void atualizacaoDasDefinicoes() {
        // An app folder of 0.0.12 whose archive is above the smallest installer.
        QTemporaryDir fonte;
        QVERIFY(QDir().mkpath(fonte.filePath(QStringLiteral("Velora/bin"))));
        QFile dados(fonte.filePath(QStringLiteral("Velora/bin/dados")));
        QVERIFY(dados.open(QIODevice::WriteOnly));
        for (int i = 0; i < 2 * 1024 * 64; ++i) {
            const quint64 v = QRandomGenerator::global()->generate64();
            dados.write(reinterpret_cast<const char*>(&v), sizeof v);
        }
        dados.close();
        sim->atualizacoes().definirFonte(fonte.filePath(QStringLiteral("Velora")), QStringLiteral("0.0.12"));
        QVERIFY2(sim->atualizacoes().oferecer(sim::OfertaSim::Valida), qPrintable(sim->atualizacoes().erro()));
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Definições")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pagina:definicoes"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar procurar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto dialogoTitulo")),
                                  QStringLiteral("Atualização 0.0.12"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("texto dialogoCorpo")), QStringLiteral("Correções e melhorias."));
        app.capturar(QStringLiteral("definicoes-atualizacao"));
        QCOMPARE(app.pedir(QStringLiteral("clicar botao:atualizarAgora")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade faixaMensagem texto")),
                                  QStringLiteral("Atualização pronta. O instalador vai abrir ao fechar a app."), 60000);
    }

    // Every page pushed over the home page closes as its back arrow does:
    // with Escape and with the mouse's back button, which goes as Escape goes:
    // the player leaves full screen first, a sheet on the home page closes.
    // The VPN row on the settings page in its three looks: not active on the
    // panel (a text, no switch); available (a failed switch-on shows its text
    // in the message strip and the switch goes back to off); on, through a
    // real tunnel, and off again.
    void linhaVpnNasDefinicoes() {
        // A port of the test's own, so the app's tunnel meets nothing of this machine's.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        const QStringList env{QStringLiteral("VELORA_TEST_VPN_URL=") + sim->urlAlocacaoVpn(),
                              QStringLiteral("VELORA_TEST_VPN_PORTA=") + porta};
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        const auto abrirDefinicoes = [](App& app) {
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
            QCOMPARE(app.pedir(QStringLiteral("clicar rail:Definições")), QString());
            // Named only once its push has ended: clicks before land where it was sliding.
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pagina:definicoes"), 10000);
            QCOMPARE(app.pedir(QStringLiteral("visivel vpnRow")), QStringLiteral("true"));
        };
        {
            sim::DefinicaoVpn::ler(QStringLiteral("inativa"))->aplicar(sim->servico(), QStringLiteral("demo"));
            App app(*sim, env);
            QVERIFY(app.ligar());
            abrirDefinicoes(app);
            QCOMPARE(app.pedir(QStringLiteral("visivel vpnInativa")), QStringLiteral("true"));
            QCOMPARE(app.pedir(QStringLiteral("visivel vpnSwitch")), QStringLiteral("false"));
            QVERIFY(app.pedir(QStringLiteral("texto vpnInativa"))
                        .startsWith(QStringLiteral("A VPN é ativada pelo teu revendedor")));
            app.capturar(QStringLiteral("vpn-inativa"));
        }
        // The first allocation is refused; the later ones get the working configuration.
        std::atomic<int> alocacoes{0};
        sim->roteiro(
            QStringLiteral("/api/v1/vpn/alloc"),
            [&](const sim::Pedido&) -> std::optional<sim::Resposta> {
                if (alocacoes++ == 0) return sim::Resposta{.status = 403};
                return std::nullopt;
            },
            false);
        sim::DefinicaoVpn::ler(QStringLiteral("auto:tunel"))->aplicar(sim->servico(), QStringLiteral("demo"));
        App app(*sim, env);
        QVERIFY(app.ligar());
        abrirDefinicoes(app);
        QCOMPARE(app.pedir(QStringLiteral("texto vpnTitulo")), QStringLiteral("VPN disponível"));
        QCOMPARE(app.pedir(QStringLiteral("texto vpnSubtitulo")),
                 QStringLiteral("Ativada no painel. Liga para proteger este Mac."));
        QCOMPARE(app.pedir(QStringLiteral("propriedade vpnSwitch checked")), QStringLiteral("false"));
        app.capturar(QStringLiteral("vpn-disponivel"));

        QCOMPARE(app.pedir(QStringLiteral("clicar vpnSwitch")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade faixaMensagem texto")),
                                  QStringLiteral("Não foi possível obter a configuração VPN."), 15000);
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel vpnSwitch")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("propriedade vpnSwitch checked")), QStringLiteral("false"));
        app.capturar(QStringLiteral("vpn-falhou"));

        QCOMPARE(app.pedir(QStringLiteral("clicar vpnSwitch")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto vpnTitulo")), QStringLiteral("VPN ligada"), 20000);
        QVERIFY(app.pedir(QStringLiteral("texto vpnSubtitulo"))
                    .startsWith(QStringLiteral("O teu tráfego está protegido pelo túnel ")));
        QCOMPARE(app.pedir(QStringLiteral("propriedade vpnSwitch checked")), QStringLiteral("true"));
        app.capturar(QStringLiteral("vpn-ligada"));

        QCOMPARE(app.pedir(QStringLiteral("clicar vpnSwitch")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto vpnTitulo")), QStringLiteral("VPN disponível"),
                                  10000);
        QCOMPARE(alocacoes.load(), 2);
        const auto evs = [&] {
            QStringList r;
            for (const auto& e : sim->servico().eventos())
                if (e.value(QLatin1String("type")).toString() == QLatin1String("vpn"))
                    r << e.value(QLatin1String("data")).toObject().value(QLatin1String("ev")).toString();
            return r;
        };
        QTRY_COMPARE(evs(), (QStringList{"fail", "up", "down"}));
    }

    // With the panel's mode "always" the boot brings the tunnel up before the
    // home page; a film then plays through it (the simulator saw its media
    // come out of the tunnel, and "viaVpn" is true). The tunnel process goes
    // with the app, even when the app is killed.
    void vpnSempreNoArranque() {
        QVERIFY(sim->ativarMedia(
            {}, {.segundosCiclo = 2, .segundosSegmento = 1, .segundosFilme = 30, .largura = 160, .altura = 88}));
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        sim::DefinicaoVpn::ler(QStringLiteral("always:tunel"))->aplicar(sim->servico(), QStringLiteral("demo"));
        const auto eventos = [&](const QString& tipo) {
            QList<QJsonObject> r;
            for (const auto& e : sim->servico().eventos())
                if (e.value(QLatin1String("type")).toString() == tipo) r << e.value(QLatin1String("data")).toObject();
            return r;
        };
        // The app's wireproxy processes, found by the executable in its HOME.
        const auto tuneis = [](const QString& casa) {
            int n = 0;
            for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
                if (QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid)); f.open(QIODevice::ReadOnly))
                    n += f.readAll().startsWith((casa + QStringLiteral("/.local/share/Velora/wireproxy")).toUtf8());
            return n;
        };
        QString casa;
        {
            App app(*sim, {QStringLiteral("VELORA_TEST_VPN_URL=") + sim->urlAlocacaoVpn(),
                           QStringLiteral("VELORA_TEST_VPN_PORTA=") + porta});
            casa = app.casa.path();
            QVERIFY(app.ligar());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 20000);
            QTRY_COMPARE(eventos(QStringLiteral("vpn")).size(), 1);
            QCOMPARE(eventos(QStringLiteral("vpn")).first().value("ev").toString(), QStringLiteral("auto_up"));
            QCOMPARE(tuneis(casa), 1);

            const QString url = sim->urlMedia(sim::ExemploMedia::FilmeFaixasMkv);
            QCOMPARE(app.pedir(QStringLiteral("leitor 4242 ") + url + QStringLiteral(" Filme")), QString());
            // The film's own "play" (the home page's preview may have sent one too).
            const auto playDoFilme = [&] {
                for (const QJsonObject& e : eventos(QStringLiteral("play")))
                    if (e.value("title").toString() == QLatin1String("Filme")) return e;
                return QJsonObject();
            };
            QTRY_VERIFY_WITH_TIMEOUT(!playDoFilme().isEmpty(), 20000);
            QCOMPARE(playDoFilme().value("viaVpn"), QJsonValue(true));
            const QString caminho = QUrl(url).path();
            const auto pelo = [&](bool tunel) {
                int n = 0;
                for (const auto& p : sim->registo()) n += p.caminho == caminho && p.peloTunel == tunel;
                return n;
            };
            QTRY_VERIFY_WITH_TIMEOUT(pelo(true) > 0, 20000);
            QCOMPARE(pelo(false), 0);
        }
        QTRY_COMPARE(tuneis(casa), 0);
    }

    void paginasFechamComEscapeERecuar() {
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        App app(*sim);
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Filmes")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel poster:0")), QStringLiteral("true"), 15000);
        const auto abrir = [&](const QString& onde, const QString& pagina) {
            QCOMPARE(app.pedir(QStringLiteral("clicar ") + onde), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), pagina, 10000);
        };
        for (const char* gesto : {"tecla Escape", "recuar"}) {
            const QString g = QString::fromUtf8(gesto);
            abrir(QStringLiteral("poster:0"), QStringLiteral("detalhe"));
            QCOMPARE(app.pedir(g), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);
            // With the keys in its field.
            abrir(QStringLiteral("pesquisa"), QStringLiteral("pesquisa"));
            QCOMPARE(app.pedir(QStringLiteral("escrever campoPesquisa zz")), QString());
            QTRY_COMPARE(app.pedir(QStringLiteral("texto campoPesquisa")), QStringLiteral("zz"));
            QCOMPARE(app.pedir(g), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);
        }
        // The player over the film's page: each gesture closes one page.
        abrir(QStringLiteral("poster:0"), QStringLiteral("detalhe"));
        abrir(QStringLiteral("verFilme"), QStringLiteral("playerScreen"));
        QCOMPARE(app.pedir(QStringLiteral("recuar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);

        // Full screen: Escape gives the window back and keeps the film.
        abrir(QStringLiteral("poster:0"), QStringLiteral("detalhe"));
        abrir(QStringLiteral("verFilme"), QStringLiteral("playerScreen"));
        const QString janela = app.pedir(QStringLiteral("janela"));
        QCOMPARE(app.pedir(QStringLiteral("tecla F")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("janela")).endsWith(QStringLiteral(" FullScreen")));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("janela")), janela);
        QCOMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"));
        QCOMPARE(app.pedir(QStringLiteral("tecla F")), QString());
        QTRY_VERIFY(app.pedir(QStringLiteral("janela")).endsWith(QStringLiteral(" FullScreen")));
        QCOMPARE(app.pedir(QStringLiteral("recuar")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("janela")), janela);
        QCOMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"));
        QCOMPARE(app.pedir(QStringLiteral("recuar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        QCOMPARE(app.pedir(QStringLiteral("clicar voltar")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);

        // On the home page a sheet closes and the page stays.
        QCOMPARE(app.pedir(QStringLiteral("clicar rail:Direto")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel guiaDoCanal")), QStringLiteral("true"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("clicar guiaDoCanal")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("recuar")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("false"));
        QCOMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));
    }

    // Markup in every text from the gateway (names, titles, descriptions,
    // teams, minutes, scores, the account's and the brand's names, and in what
    // the viewer types) is shown as it is on every screen: the picture it
    // points at is never asked for. A rich text made on purpose asks for one
    // (so the check sees a Text that reads markup), and another one made after
    // the last screen is the barrier that any request of those screens would
    // have come before.
    void marcacaoNuncaLida() {
        novoSim({.marcacao = true});
        sim->servico().registarDispositivo(kSn, QStringLiteral("demo"));
        sim->servico().definirMarca(QStringLiteral("demo"),
                                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Aurora")}});
        // News since a week ago: the prompt lists names too.
        QTemporaryDir casa;
        QDir().mkpath(casa.path() + QStringLiteral("/.local/share/Velora"));
        QFile notif(casa.path() + QStringLiteral("/.local/share/Velora/notif.json"));
        QVERIFY(notif.open(QIODevice::WriteOnly));
        notif.write(QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})")
                        .arg(QDateTime::currentSecsSinceEpoch() - 7 * 86400)
                        .toUtf8());
        notif.close();
        const auto pedidosA = [&](const QString& caminho) {
            const QList<sim::Pedido> vigiados = sim->pedidosVigiados();
            return int(std::ranges::count_if(vigiados, [&](const sim::Pedido& p) { return p.caminho == caminho; }));
        };
        const QString marca = QStringLiteral("<img src=\"%1\"><b>").arg(sim->urlMarcacao());
        App app(*sim, {}, casa.path());
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 15000);
        QCOMPARE(app.pedir(QStringLiteral("textoRico ") + sim->urlMarcacao(QStringLiteral("/controlo.png"))),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(pedidosA(QStringLiteral("/controlo.png")), 1, 10000);

        // Shows the screen once one of its texts holds markup as text (a
        // reader of markup shows no tags; an episode's title keeps only the end).
        const auto mostra = [&](const QString& nome, const QString& captura) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                app.pedir(QStringLiteral("texto ") + nome).contains(QStringLiteral("</b>")),
                qPrintable(nome + QStringLiteral(": ") + app.pedir(QStringLiteral("texto ") + nome)), 15000);
            app.capturar(QStringLiteral("marcacao-") + captura);
        };
        const auto clicar = [&](const QString& nome) {
            QCOMPARE(app.pedir(QStringLiteral("clicar ") + nome), QString());
        };
        mostra(QStringLiteral("dialogoLinhaTexto:0"), QStringLiteral("novidades"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());  // as "Mais tarde"
        QTRY_VERIFY(app.pedir(QStringLiteral("visivel dialogo")) != QStringLiteral("true"));
        QCOMPARE(app.pedir(QStringLiteral("texto brandTituloNome")), marca + QStringLiteral("Aurora</b>"));
        QVERIFY(app.pedir(QStringLiteral("texto contaNome")).startsWith(marca));
        // The live section: names, the programme on the stage and the coming ones.
        mostra(QStringLiteral("tituloPrograma"), QStringLiteral("direto"));
        QTRY_VERIFY(app.pedir(QStringLiteral("texto tituloNextCard")).startsWith(marca));
        clicar(QStringLiteral("guiaDoCanal"));
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("true"));
        app.capturar(QStringLiteral("marcacao-guia-do-canal"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("visivel guiaCanal")), QStringLiteral("false"));
        clicar(QStringLiteral("rail:Guia"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel guiaDoDia")), QStringLiteral("true"), 15000);
        app.capturar(QStringLiteral("marcacao-guia"));
        for (const char* secao : {"Filmes", "Séries"}) {
            clicar(QStringLiteral("rail:") + QString::fromUtf8(secao));
            QTRY_VERIFY_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade poster:0 nome")).startsWith(marca), 15000);
            app.capturar(QStringLiteral("marcacao-") + QString::fromUtf8(secao));
            // The item's page: its details, and a series' seasons and episodes.
            clicar(QStringLiteral("poster:0"));
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel detalhes")), QStringLiteral("true"), 15000);
            mostra(QStringLiteral("tituloDetalhe"), QString::fromUtf8(secao) + QStringLiteral("-detalhe"));
            clicar(QStringLiteral("voltar"));
            QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));
        }
        clicar(QStringLiteral("rail:Séries"));
        clicar(QStringLiteral("poster:0"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("detalhe"), 10000);
        mostra(QStringLiteral("tituloEp"), QStringLiteral("episodios"));
        clicar(QStringLiteral("voltar"));
        QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));
        // The results: teams, competitions, channels, the time of a live match and scores.
        clicar(QStringLiteral("rail:Resultados"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel jogo:0")), QStringLiteral("true"), 15000);
        QString aJogar;
        for (int i = 0; i < 6 && aJogar.isEmpty(); ++i) {
            const QString q = app.pedir(QStringLiteral("propriedade jogo:%1 quando").arg(i));
            if (q.startsWith(QStringLiteral("A JOGAR · "))) aJogar = q;
        }
        // The simulator's two live matches follow the clock: some minutes of
        // every two hours find one at half time and the other over, with no
        // minute shown; the teams' names carry the markup at any time.
        if (!aJogar.isEmpty()) QVERIFY2(aJogar.contains(marca), qPrintable(aJogar));
        const QString equipa = app.pedir(QStringLiteral("propriedade jogo:0 casaNome"));
        QVERIFY2(equipa.contains(marca), qPrintable(equipa));
        app.capturar(QStringLiteral("marcacao-resultados"));
        // A station plays under its name.
        clicar(QStringLiteral("rail:Rádio"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("visivel grelhaRadio")), QStringLiteral("true"), 15000);
        app.capturar(QStringLiteral("marcacao-radio"));
        const auto canais = sim->catalogo().canais();
        const int estacao = std::ranges::find_if(canais, [](const auto& c) { return c.radio; })->id;
        clicar(QStringLiteral("estacao:%1").arg(estacao));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("playerScreen"), 10000);
        mostra(QStringLiteral("playerTitulo"), QStringLiteral("leitor"));
        clicar(QStringLiteral("voltar"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"), 10000);
        // The search: what the viewer typed, markup and all, in the nothing-found line.
        clicar(QStringLiteral("pesquisa"));
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("pesquisa"), 10000);
        const QString consulta =
            QStringLiteral("<img src=%1>zz").arg(sim->urlMarcacao(QStringLiteral("/consulta.png")));
        QCOMPARE(app.pedir(QStringLiteral("escrever campoPesquisa ") + consulta), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("texto textoPesquisa")),
                                  QStringLiteral("Nada encontrado para “") + consulta + QStringLiteral("”."), 15000);
        app.capturar(QStringLiteral("marcacao-pesquisa"));
        QCOMPARE(app.pedir(QStringLiteral("tecla Escape")), QString());
        QTRY_COMPARE(app.pedir(QStringLiteral("pagina")), QStringLiteral("home"));
        // The news sheet.
        clicar(QStringLiteral("sino"));
        QTRY_VERIFY_WITH_TIMEOUT(app.pedir(QStringLiteral("propriedade novidade:0 nome")).startsWith(marca), 10000);
        app.capturar(QStringLiteral("marcacao-folha"));

        QCOMPARE(app.pedir(QStringLiteral("textoRico ") + sim->urlMarcacao(QStringLiteral("/barreira.png"))),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(pedidosA(QStringLiteral("/barreira.png")), 1, 10000);
        QStringList lidos;
        for (const sim::Pedido& p : sim->pedidosVigiados())
            if (p.caminho != QLatin1String("/controlo.png") && p.caminho != QLatin1String("/barreira.png"))
                lidos << p.caminho;
        QVERIFY2(lidos.isEmpty(), qPrintable(lidos.join(QLatin1Char(' '))));
    }

    // A build with a placeholder key refuses to start, on standard error.
    void definicoesDeMarcadorRecusadas() {
        App app(*sim, {QStringLiteral("VELORA_TEST_GATEWAY_KEY=POR_PREENCHER")});
        QVERIFY(app.processo.waitForFinished(15000));
        QVERIFY(app.processo.exitCode() != 0);
        const QString erro = QString::fromUtf8(app.processo.readAllStandardError());
        QVERIFY2(erro.contains(QStringLiteral("Segredos Velora em falta ou inválidos. Compilar assim:")),
                 qPrintable(erro));
    }

    // The Debian package as CPack makes it from this build: it passes lintian
    // without errors (warnings printed), its launcher entry and metadata
    // validate, its dependencies came from the linked libraries, and once
    // unpacked into a throwaway root its runner starts and shows the login page.
    void pacoteDebianInstaladoAbre() {
        const auto correr = [](const QString& programa, const QStringList& args, const QString& pasta = {}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            if (!pasta.isEmpty()) p.setWorkingDirectory(pasta);
            p.start(programa, args);
            const bool acabou = p.waitForFinished(600000);
            const QString saida = QString::fromUtf8(p.readAll());
            return std::pair{acabou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, saida};
        };
        QTemporaryDir saida;
        const auto [rcPacote, logPacote] = correr(
            QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), saida.path()},
            qEnvironmentVariable("VELORA_BIN_DIR") + QStringLiteral("/.."));
        QVERIFY2(rcPacote == 0, qPrintable(logPacote));
        const QStringList debs = QDir(saida.path()).entryList({QStringLiteral("velora_*.deb")});
        QCOMPARE(debs.size(), 1);
        const QString deb = saida.filePath(debs.first());

        const auto [rcLintian, logLintian] =
            correr(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
        qInfo().noquote() << "lintian:\n" << logLintian;
        QVERIFY2(rcLintian == 0, qPrintable(logLintian));
        const auto [rcCampo, depende] =
            correr(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        QCOMPARE(rcCampo, 0);
        for (const char* biblioteca : {"libmpv2", "libqt6quick6", "libqcoro6core0"})
            QVERIFY2(depende.contains(QLatin1String(biblioteca)), qPrintable(depende));

        QTemporaryDir raiz;
        QCOMPARE(correr(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, raiz.path()}).first, 0);
        const QString partilha = raiz.path() + QStringLiteral("/usr/share/");
        const auto [rcEntrada, logEntrada] =
            correr(QStringLiteral("desktop-file-validate"),
                   {partilha + QStringLiteral("applications/com.velora.Velora.desktop")});
        QVERIFY2(rcEntrada == 0 && logEntrada.isEmpty(), qPrintable(logEntrada));
        const auto [rcMeta, logMeta] = correr(QStringLiteral("appstreamcli"),
                                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                               partilha + QStringLiteral("metainfo/com.velora.Velora.metainfo.xml")});
        QVERIFY2(rcMeta == 0, qPrintable(logMeta));
        for (const QString& icone :
             {QStringLiteral("scalable/apps/com.velora.Velora.svg"), QStringLiteral("48x48/apps/com.velora.Velora.png"),
              QStringLiteral("256x256/apps/com.velora.Velora.png")})
            QVERIFY2(QImage(partilha + QStringLiteral("icons/hicolor/") + icone).width() > 0, qPrintable(icone));

        App app(*sim, {}, {}, raiz.path() + QStringLiteral("/usr/bin/Velora"));
        QVERIFY(app.ligar());
        QTRY_COMPARE_WITH_TIMEOUT(app.pedir(QStringLiteral("pagina")), QStringLiteral("login"), 15000);
    }

private:
    // A simulator with these options instead of the plain one, with the same account.
    void novoSim(sim::Simulador::Opcoes opcoes) {
        sim = std::make_unique<sim::Simulador>(std::move(opcoes));
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        sim->servico().adicionarConta(QStringLiteral("demo"), QStringLiteral("velora & co"),
                                      QStringLiteral("Conta Demo"));
    }

    std::unique_ptr<sim::Simulador> sim;
    QTemporaryDir casaTemporaria;
};

QTEST_MAIN(JanelaTest)
#include "janela_test.moc"
