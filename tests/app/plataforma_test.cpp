// The app's side of the platform channel, the support folder, the theme's
// readability rule, the exit listener and background threads' priority.
#include "ambiente.h"
#include "brand/fx.h"
#include "channel/codec.h"
#include "base/canal_plataforma.h"
#include "base/ciclo_de_vida.h"
#include "base/em_fundo.h"
#include "base/espera_sinal.h"
#include "base/mac_platform.h"

#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

using namespace velora;
using namespace velora::teste;

namespace {

class Emissor : public QObject {
    Q_OBJECT
signals:
    void sinal(int n, const QString& texto);
};

// A stand-in runner: records calls and answers them later, as the real one does.
struct Anfitriao {
    QList<canal::Chamada> chamadas;
    std::function<canal::Resposta(const canal::Chamada&)> responder;

    static void enviar(void* ctx, const char*, const unsigned char* data, size_t len, VeloraReplyFn reply, void* rctx) {
        auto* self = static_cast<Anfitriao*>(ctx);
        const auto chamada =
            canal::descodificarChamada(QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)));
        self->chamadas << *chamada;
        const QByteArray resposta = canal::codificarResposta(self->responder(*chamada));
        QTimer::singleShot(0, [resposta, reply, rctx] {
            reply(rctx, reinterpret_cast<const unsigned char*>(resposta.constData()), size_t(resposta.size()));
        });
    }
    VeloraHost host() {
        return VeloraHost{VELORA_HOST_ABI_VERSION, reinterpret_cast<void*>(1), &Anfitriao::enviar, this};
    }
};

}  // namespace

class PlataformaTest : public QObject {
    Q_OBJECT
private slots:
    void semRunnerNadaFalha() {
        CanalPlataforma::instalar(nullptr);
        QCOMPARE(esperar(MacPlatform::openExternalUrl(QStringLiteral("https://www.themoviedb.org/movie/1"))), false);
        QCOMPARE(esperar(MacPlatform::terminate()), false);
        QCOMPARE(esperar(MacPlatform::systemAccent()), std::nullopt);
        // The calls without a value reach no one: the channel answers "not
        // implemented", and the wrappers end on it (a wait here would hang).
        QVERIFY(!CanalPlataforma::instalado());
        for (const char* metodo : {"setTitle", "setAppName", "showNotification"})
            QCOMPARE(esperar(CanalPlataforma::invocar(QString::fromLatin1(metodo))).tipo,
                     canal::Resposta::Tipo::NaoImplementado);
        esperar(MacPlatform::setTitle(QStringLiteral("x")));
        esperar(MacPlatform::notify(QStringLiteral("a"), QStringLiteral("b")));
    }

    void wrappersComRunner() {
        Anfitriao a;
        a.responder = [](const canal::Chamada& c) {
            if (c.metodo == QStringLiteral("systemAccent")) return canal::Resposta::sucesso(qint64(4278190335));
            if (c.metodo == QStringLiteral("openExternalUrl")) return canal::Resposta::sucesso(QVariant());
            if (c.metodo == QStringLiteral("setTitle")) return canal::Resposta::erro(QStringLiteral("bad-title"));
            return canal::Resposta::sucesso();
        };
        const VeloraHost h = a.host();
        CanalPlataforma::instalar(&h);
        QCOMPARE(esperar(MacPlatform::systemAccent()), std::optional<qint64>(4278190335));
        QCOMPARE(esperar(MacPlatform::openExternalUrl(QStringLiteral("https://x"))), false);  // nothing -> false
        QCOMPARE(esperar(MacPlatform::terminate()), true);
        esperar(MacPlatform::setTitle(QStringLiteral("Velora")));  // an error reply is swallowed
        esperar(MacPlatform::notify(QStringLiteral("Novo"), QStringLiteral("Filme")));
        const QVariantMap arg = a.chamadas.last().argumento.toMap();
        QCOMPARE(arg.value(QStringLiteral("title")).toString(), QStringLiteral("Novo"));
        QCOMPARE(arg.value(QStringLiteral("body")).toString(), QStringLiteral("Filme"));

        // A blank name sends nothing; a name is trimmed and sent as title and app name.
        a.chamadas.clear();
        MacTitulo::definir(QStringLiteral("   "));
        MacTitulo::definir(QStringLiteral("  Marca X "));
        QTRY_COMPARE(a.chamadas.size(), 2);
        QCOMPARE(a.chamadas[0].metodo, QStringLiteral("setTitle"));
        QCOMPARE(a.chamadas[1].metodo, QStringLiteral("setAppName"));
        QCOMPARE(a.chamadas[1].argumento.toString(), QStringLiteral("Marca X"));
        CanalPlataforma::instalar(nullptr);
    }

    // At quit every call still waiting is answered at once, later calls are
    // not sent, and a reply the runner sends after that changes nothing.
    void encerrarRespondeOQueEspera() {
        VeloraReplyFn respostaTardia = nullptr;
        void* contextoTardio = nullptr;
        int enviadas = 0;
        struct Mudo {
            VeloraReplyFn* reply;
            void** ctx;
            int* enviadas;
        } mudo{&respostaTardia, &contextoTardio, &enviadas};
        const VeloraHost h{VELORA_HOST_ABI_VERSION, reinterpret_cast<void*>(1),
                           [](void* ctx, const char*, const unsigned char*, size_t, VeloraReplyFn reply, void* rctx) {
                               auto* m = static_cast<Mudo*>(ctx);
                               *m->reply = reply;
                               *m->ctx = rctx;
                               ++*m->enviadas;
                           },
                           &mudo};
        CanalPlataforma::instalar(&h);
        const auto desinstalar = qScopeGuard([] { CanalPlataforma::instalar(nullptr); });
        std::optional<canal::Resposta> resposta;
        auto chamada = [&]() -> QCoro::Task<> {
            resposta = co_await CanalPlataforma::invocar(QStringLiteral("nextCommand"));
        };
        chamada();
        QCOMPARE(enviadas, 1);
        QVERIFY(!resposta);  // the runner has not answered

        // Answered before encerrar returns: at quit no event loop runs after it.
        CanalPlataforma::encerrar();
        QVERIFY(resposta);
        QCOMPARE(resposta->tipo, canal::Resposta::Tipo::Erro);
        QVERIFY(!CanalPlataforma::instalado());
        QCOMPARE(esperar(CanalPlataforma::invocar(QStringLiteral("setTitle"))).tipo,
                 canal::Resposta::Tipo::NaoImplementado);
        QCOMPARE(enviadas, 1);

        const QByteArray tarde = canal::codificarResposta(canal::Resposta::sucesso());
        respostaTardia(contextoTardio, reinterpret_cast<const unsigned char*>(tarde.constData()), size_t(tarde.size()));
        QCOMPARE(resposta->tipo, canal::Resposta::Tipo::Erro);
    }

    // A signal wait resumes once, with the first of emission, time-out or the
    // sender's end; what is still queued for it afterwards is dropped, not
    // delivered to a wait that has ended (under the address checker, a freed one).
    void esperaDeSinal_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("limiteMs");  // -1: none
        QTest::addColumn<int>("esperado");  // the first emission's number; -1: empty
        const int hora = 3600 * 1000;
        QTest::newRow("de outra linha, duas vezes") << "linha" << hora << 1;
        // A zero limit is queued at once, so it comes before the emissions.
        QTest::newRow("de outra linha, atras do limite") << "linha" << 0 << -1;
        QTest::newRow("duas vezes na mesma volta") << "duas" << -1 << 1;
        QTest::newRow("limite esgotado, emitido depois") << "limite" << 0 << -1;
        QTest::newRow("emissor destruido") << "destruido" << -1 << -1;
    }
    void esperaDeSinal() {
        QFETCH(QString, caso);
        QFETCH(int, limiteMs);
        QFETCH(int, esperado);
        const std::chrono::milliseconds limite(limiteMs);
        auto emissor = std::make_unique<Emissor>();
        Emissor* e = emissor.get();
        int retomadas = 0;
        std::optional<std::tuple<int, QString>> recebido;
        auto espera = [&]() -> QCoro::Task<> {
            const auto r = co_await esperarSinal(e, &Emissor::sinal, limite);
            ++retomadas;
            recebido = r;
        };
        if (caso == QLatin1String("linha")) {
            // Both emissions are queued from the other thread before the loop
            // runs, as the render thread's swapped frames are.
            auto tarefa = espera();
            QThread* linha = QThread::create([e] {
                emit e->sinal(1, QStringLiteral("um"));
                emit e->sinal(2, QStringLiteral("dois"));
            });
            linha->start();
            linha->wait();
            delete linha;
            QTRY_COMPARE(retomadas, 1);
        } else if (caso == QLatin1String("duas")) {
            auto tarefa = espera();
            emit e->sinal(1, QStringLiteral("um"));
            emit e->sinal(2, QStringLiteral("dois"));
            QTRY_COMPARE(retomadas, 1);
        } else if (caso == QLatin1String("limite")) {
            auto tarefa = espera();
            QTRY_COMPARE(retomadas, 1);
            emit e->sinal(1, QStringLiteral("um"));
        } else {
            auto tarefa = espera();
            emissor.reset();
            QTRY_COMPARE(retomadas, 1);
        }
        // Barrier: a call queued after everything above has been delivered.
        bool barreira = false;
        QMetaObject::invokeMethod(
            qApp, [&] { barreira = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(barreira);
        QCOMPARE(retomadas, 1);
        QCOMPARE(recebido.has_value(), esperado >= 0);
        if (recebido) {
            QCOMPARE(std::get<0>(*recebido), esperado);
            QCOMPARE(std::get<1>(*recebido), QStringLiteral("um"));
        }
    }

    void codecIdaEVolta() {
        const QVariantMap mapa{{QStringLiteral("title"), QStringLiteral("Olá")}, {QStringLiteral("n"), qint64(-5)}};
        const auto c = canal::descodificarChamada(canal::codificarChamada({QStringLiteral("m"), mapa}));
        QVERIFY(c);
        QCOMPARE(c->argumento.toMap(), mapa);
        const auto r =
            canal::descodificarResposta(canal::codificarResposta(canal::Resposta::erro(QStringLiteral("bad-title"))));
        QVERIFY(r && r->tipo == canal::Resposta::Tipo::Erro && r->codigo == QStringLiteral("bad-title"));
        QVERIFY(!r->mensagem.isValid() && !r->detalhes.isValid());
        QCOMPARE(canal::descodificarResposta(QByteArray())->tipo, canal::Resposta::Tipo::NaoImplementado);
        QVERIFY(!canal::descodificarResposta(QByteArray("\x07garbage")));
        QVERIFY(!canal::descodificarChamada(canal::codificarChamada({QStringLiteral("m"), {}}).chopped(1)));
    }

    // The desktop's data folder on Linux; the temporary folder without a HOME.
    void pastaDeSuporte_data() {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("esperado");
        const QString tmp = QDir::tempPath() + QStringLiteral("/Velora");
        QTest::newRow("definida") << QByteArray("/casa/ana") << QByteArray() << "/casa/ana/.local/share/Velora";
        QTest::newRow("XDG_DATA_HOME") << QByteArray("/casa/ana") << QByteArray("/dados") << "/dados/Velora";
        QTest::newRow("XDG relativo ignorado")
            << QByteArray("/casa/ana") << QByteArray("dados") << "/casa/ana/.local/share/Velora";
        QTest::newRow("em branco") << QByteArray("   ") << QByteArray("/dados") << tmp;
        QTest::newRow("ausente") << QByteArray() << QByteArray() << tmp;
    }
    void pastaDeSuporte() {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, xdg);
        QFETCH(QString, esperado);
        const QByteArray antes = qgetenv("HOME");
        if (home.isNull()) qunsetenv("HOME");
        else qputenv("HOME", home);
        if (xdg.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", xdg);
        QCOMPARE(AppPaths::support(), esperado);
        QCOMPARE(AppPaths::file(QStringLiteral("sn.txt")), esperado + QStringLiteral("/sn.txt"));
        QCOMPARE(AppPaths::updates(), esperado + QStringLiteral("/atualizacao"));
        qputenv("HOME", antes);
        qunsetenv("XDG_DATA_HOME");
    }

    void regraDeLegibilidade_data() {
        QTest::addColumn<QColor>("cor");
        QTest::addColumn<QColor>("acento");
        QTest::addColumn<QColor>("sobre");
        QTest::newRow("preto") << QColor(Qt::black) << QColor(0x5C, 0x5C, 0x5C) << QColor(Qt::white);
        QTest::newRow("azul puro") << QColor(0, 0, 255) << QColor(0x29, 0x29, 0xFF) << QColor(Qt::white);
        QTest::newRow("inicial") << QColor(0x4C, 0xC2, 0xFF) << QColor(0x4C, 0xC2, 0xFF) << QColor(Qt::black);
        QTest::newRow("branco") << QColor(Qt::white) << QColor(Qt::white) << QColor(Qt::black);
    }
    void regraDeLegibilidade() {
        QFETCH(QColor, cor);
        QFETCH(QColor, acento);
        QFETCH(QColor, sobre);
        Fx::aplicarAcento(cor);
        // Within one unit per channel: the rule works in HSL floating point.
        QVERIFY2(std::abs(Fx::accent.red() - acento.red()) <= 1 && std::abs(Fx::accent.green() - acento.green()) <= 1 &&
                     std::abs(Fx::accent.blue() - acento.blue()) <= 1,
                 qPrintable(Fx::accent.name()));
        QCOMPARE(Fx::onAccent, sobre);
        QVERIFY(Fx::razao(Fx::accent) >= 2.2);
        Fx::reiniciar();
    }

    void derivadosDoAcento() {
        Fx::aplicarAcento(Qt::white);
        QCOMPARE(Fx::accentDeep.rgb(), QColor(0x8C, 0x8C, 0x8C).rgb());
        QColor meio(10, 20, 30);
        meio.setAlphaF(0.5f);
        Fx::accent = meio;
        QVERIFY(std::abs(Fx::brilho(0.28).alphaF() - 0.28f) < 0.001f);  // QColor keeps 16 bits a channel
        QCOMPARE(Fx::brilho(0.28).red(), 10);
        Fx::reiniciar();
        QVERIFY(std::abs(Fx::razao(Fx::accent) - 8.1) < 0.1);
    }

    // The toolkit's own controls follow the theme and every accent change.
    void paletaSegueOAcento() {
        Fx::aplicarAcento(QColor(0xE5, 0x39, 0x35));
        const QPalette p = QGuiApplication::palette();
        QCOMPARE(p.color(QPalette::Highlight), Fx::accent);
        QCOMPARE(p.color(QPalette::HighlightedText), Fx::onAccent);
        QCOMPARE(p.color(QPalette::Window).rgba(), Fx::kPagina);
        QCOMPARE(p.color(QPalette::Base).rgba(), Fx::kSuperficie);
        QCOMPARE(p.color(QPalette::Text), QColor(Qt::white));
        Fx::reiniciar();
        QCOMPARE(QGuiApplication::palette().color(QPalette::Highlight).rgb(), QColor(0x4C, 0xC2, 0xFF).rgb());
    }

    // The system accent read through the runner becomes the accent.
    void acentoDoSistema() {
        Anfitriao a;
        a.responder = [](const canal::Chamada&) { return canal::Resposta::sucesso(qint64(0xFF0000FF)); };
        const VeloraHost h = a.host();
        CanalPlataforma::instalar(&h);
        esperar(Fx::initFromSystem());
        QCOMPARE(Fx::doSistema.rgb(), QColor(0, 0, 255).rgb());
        QCOMPARE(Fx::accent.blue(), 255);
        QVERIFY(Fx::accent.red() > 0);  // lightened
        CanalPlataforma::instalar(nullptr);
        Fx::reiniciar();
        esperar(Fx::initFromSystem());  // no runner: start values stay
        QCOMPARE(Fx::accent.rgb(), QColor(0x4C, 0xC2, 0xFF).rgb());
    }

    void ouvinteDeSaida() {
        int preparacoes = 0, saidas = 0;
        const int h = CicloDeVida::registar([&]() -> QCoro::Task<> {
            ++preparacoes;
            throw std::runtime_error("falha");  // errors while preparing are ignored
            co_return;
        });
        esperar(CicloDeVida::pedirSaida([&] { ++saidas; }));
        QCOMPARE(preparacoes, 1);
        QCOMPARE(saidas, 1);
        CicloDeVida::remover(h + 1);  // someone else's handle removes nothing
        esperar(CicloDeVida::pedirSaida([&] { ++saidas; }));
        QCOMPARE(preparacoes, 2);
        CicloDeVida::remover(h);
        esperar(CicloDeVida::pedirSaida([&] { ++saidas; }));
        QCOMPARE(preparacoes, 2);
        QCOMPARE(saidas, 3);
    }

    // Background work yields to the interface thread: its worker runs at a
    // lower priority, and the thread that asked for it keeps its own.
    void trabalhoDeFundoCedeAoInterface() {
        const auto prioridade = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
        const int antes = prioridade();
        QFuture<int> noFundo = emFundo(prioridade);
        QCOMPARE(noFundo.result(), std::min(antes + 10, 19));
        QCOMPARE(prioridade(), antes);
    }
};

QTEST_MAIN(PlataformaTest)  // a GUI application: the theme sets its palette
#include "plataforma_test.moc"
