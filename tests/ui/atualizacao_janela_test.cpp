// The update end to end, for real: an app folder laid out by the install
// rules is "installed" in a temporary place, the simulator offers a signed
// archive of a newer folder, the running app downloads it after its home page
// shows, installs it when asked to quit, the swap script replaces the folder,
// and the next start of the folder reports the result to the simulator.
#include "sim/simulador.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace velora;

namespace {

const QString kSn = QStringLiteral("MAC-0A1B-2C3D-4E5F");

bool copiar(const QString& de, const QString& para) {
    QDir().mkpath(QFileInfo(para).absolutePath());
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), de, para}) == 0;
}

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString versaoDe(const QString& app) {
    QProcess p;
    p.start(app + QStringLiteral("/bin/Velora"), {QStringLiteral("--version")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool imutavel(const QString& caminho, bool sim) {
    return QProcess::execute(QStringLiteral("chattr"), {sim ? QStringLiteral("+i") : QStringLiteral("-i"), caminho}) ==
           0;
}

}  // namespace

class AtualizacaoJanelaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::Simulador> sim;
    std::unique_ptr<QTemporaryDir> raiz;
    QString casa, app, atualizacoes;

    // Starts the installed app (whatever it is by now) against the simulator.
    std::unique_ptr<QProcess> arrancar() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), casa);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("VELORA_TEST_GATEWAY_URL"), sim->urlBase());
        env.insert(QStringLiteral("VELORA_TEST_CA_FILE"), casa + QStringLiteral("/ca.pem"));
        p->setProcessEnvironment(env);
        p->setProgram(app + QStringLiteral("/bin/Velora"));
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start();
        return p;
    }

    // Asks the app to quit the way a session manager does, and waits for its end.
    static bool sair(QProcess& p) {
        p.terminate();
        return p.waitForFinished(120000);
    }

    QList<QJsonObject> eventos(const QString& tipo) const {
        QList<QJsonObject> r;
        for (const QJsonObject& e : sim->servico().eventos())
            if (e.value(QStringLiteral("type")).toString() == tipo) r << e.value(QStringLiteral("data")).toObject();
        return r;
    }

private slots:
    void init() {
        sim = std::make_unique<sim::Simulador>();
        QVERIFY2(sim->iniciar(), qPrintable(sim->erro()));
        sim->servico().adicionarConta(QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("Ana"));
        sim->servico().registarDispositivo(kSn, QStringLiteral("ana"));
        raiz = std::make_unique<QTemporaryDir>();
        casa = raiz->filePath(QStringLiteral("casa"));
        const QString suporte = casa + QStringLiteral("/.local/share/Velora");
        atualizacoes = suporte + QStringLiteral("/atualizacao");
        QDir().mkpath(suporte);
        QFile sn(suporte + QStringLiteral("/sn.txt"));
        QVERIFY(sn.open(QIODevice::WriteOnly));
        sn.write(kSn.toUtf8());
        sn.close();
        QFile notif(suporte + QStringLiteral("/notif.json"));
        QVERIFY(notif.open(QIODevice::WriteOnly));
        notif.write(
            QStringLiteral(R"({"lastSeen":%1,"lastAnnounced":%1})").arg(QDateTime::currentSecsSinceEpoch()).toUtf8());
        notif.close();
        QFile ca(casa + QStringLiteral("/ca.pem"));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(sim->caPem());
        ca.close();

        // The installed app, in a folder whose path has blanks.
        app = raiz->filePath(QStringLiteral("Aplicações do Ze/Velora"));
        QVERIFY(copiar(QStringLiteral(VELORA_PASTA_APP), app));
        QCOMPARE(versaoDe(app), QStringLiteral("0.0.11"));
        // The newer release: the same folder whose runner reports 0.0.12.
        const QString nova = raiz->filePath(QStringLiteral("nova/Velora"));
        QVERIFY(copiar(QStringLiteral(VELORA_PASTA_APP), nova));
        QFile::remove(nova + QStringLiteral("/bin/Velora"));
        QVERIFY(QFile::copy(QStringLiteral(VELORA_SEGUINTE), nova + QStringLiteral("/bin/Velora")));
        QCOMPARE(versaoDe(nova), QStringLiteral("0.0.12"));
        sim->atualizacoes().definirFonte(nova, QStringLiteral("0.0.12"));
        QVERIFY2(sim->atualizacoes().oferecer(sim::OfertaSim::Valida), qPrintable(sim->atualizacoes().erro()));
    }

    void cleanup() {
        if (!app.isEmpty()) imutavel(app, false);
        raiz.reset();
        sim.reset();
    }

    void descarregaInstalaAoSairEReporta() {
        auto primeira = arrancar();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(atualizacoes + QStringLiteral("/pronta.json")), 120000);
        QTRY_COMPARE_WITH_TIMEOUT(eventos(QStringLiteral("pc_update_descarregada")).size(), 1, 30000);
        QVERIFY(sair(*primeira));
        QCOMPARE(primeira->exitCode(), 0);

        // The script swaps once the app has ended.
        QTRY_COMPARE_WITH_TIMEOUT(ler(atualizacoes + QStringLiteral("/swap_result.json")).trimmed(),
                                  QByteArray(R"({"resultado":"ok"})"), 60000);
        QCOMPARE(versaoDe(app), QStringLiteral("0.0.12"));
        // The old copy and the stage go after the result is written.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(QFileInfo(app).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Velora")}, 30000);

        // The next start reports it and forgets the update.
        QVERIFY(sim->atualizacoes().oferecer(sim::OfertaSim::Nenhuma));
        auto segunda = arrancar();
        QTRY_COMPARE_WITH_TIMEOUT(eventos(QStringLiteral("pc_update_sucesso")).size(), 1, 60000);
        QCOMPARE(eventos(QStringLiteral("pc_update_sucesso"))[0].value(QStringLiteral("versao")).toString(),
                 QStringLiteral("0.0.12"));
        QVERIFY(!QFileInfo::exists(atualizacoes));
        QVERIFY(sair(*segunda));
    }

    void trocaFalhadaDeixaAVersaoInstalada() {
        if (::geteuid() != 0) QSKIP("a folder the swap cannot move needs chattr (root)");
        // The installed folder cannot be moved: the app runs, the swap fails.
        QVERIFY(imutavel(app, true));
        auto primeira = arrancar();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(atualizacoes + QStringLiteral("/pronta.json")), 120000);
        QVERIFY(sair(*primeira));
        QTRY_COMPARE_WITH_TIMEOUT(ler(atualizacoes + QStringLiteral("/swap_result.json")).trimmed(),
                                  QByteArray(R"({"resultado":"erro","motivo":"afastar_falhou"})"), 60000);
        QVERIFY(imutavel(app, false));
        QCOMPARE(versaoDe(app), QStringLiteral("0.0.11"));

        // The next start reports the failure. (Its installer is taken away so
        // that this start does not try again.)
        for (const QString& f : QDir(atualizacoes).entryList({QStringLiteral("*.zip")}, QDir::Files))
            QFile::remove(atualizacoes + u'/' + f);
        QVERIFY(sim->atualizacoes().oferecer(sim::OfertaSim::Nenhuma));
        auto segunda = arrancar();
        QTRY_COMPARE_WITH_TIMEOUT(eventos(QStringLiteral("pc_update_corrompida")).size(), 1, 60000);
        const QJsonObject e = eventos(QStringLiteral("pc_update_corrompida"))[0];
        QCOMPARE(e.value(QStringLiteral("versao")).toString(), QStringLiteral("0.0.12"));
        QCOMPARE(e.value(QStringLiteral("motivo")).toString(), QStringLiteral("swap_erro: afastar_falhou"));
        QVERIFY(sair(*segunda));
        QCOMPARE(versaoDe(app), QStringLiteral("0.0.11"));
        QCOMPARE(QDir(QFileInfo(app).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Velora")});
    }
};

QTEST_GUILESS_MAIN(AtualizacaoJanelaTest)
#include "atualizacao_janela_test.moc"
