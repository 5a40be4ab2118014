// The settings page's state against the simulator: the update check (one at
// a time, its dialog), the download and what it tells, and the copy button.
#include "ambiente.h"

#include "base/navegacao.h"
#include "settings/settings_screen_state.h"
#include "updater/updater.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

using namespace velora;
using namespace velora::teste;

namespace {

// An app folder of version 0.0.12 whose archive is above the smallest installer.
QString pastaNova(const QTemporaryDir& raiz) {
    const QString app = raiz.filePath(QStringLiteral("Velora"));
    QDir().mkpath(app + QStringLiteral("/bin"));
    QFile dados(app + QStringLiteral("/bin/dados"));
    if (!dados.open(QIODevice::WriteOnly)) return {};
    for (int i = 0; i < 2 * 1024 * 64; ++i) {
        const quint64 v = QRandomGenerator::global()->generate64();
        dados.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return app;
}

// Records the dialogs asked for, answering each with `resposta`.
struct Dialogos {
    QList<Dialogo> pedidos;
    QVariant resposta;
    QMetaObject::Connection ligacao;
    Dialogos() {
        ligacao = QObject::connect(Navegacao::instancia(), &Navegacao::dialogoPedido, [this](int id, const Dialogo& d) {
            pedidos << d;
            Navegacao::instancia()->responderDialogo(id, resposta);
        });
    }
    ~Dialogos() { QObject::disconnect(ligacao); }
};

}  // namespace

class DefinicoesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Reinicio::tudo(); }

    // Two clicks on "Procurar" make one check; nothing offered says so.
    void procurarSemOferta() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        Dialogos dialogos;
        SettingsScreenState estado;
        auto primeira = estado.check();
        QVERIFY(estado.aProcurar());
        esperar(estado.check());  // returns at once: one check at a time
        esperar(std::move(primeira));
        QVERIFY(!estado.aProcurar());
        QCOMPARE(a.pedidos(QStringLiteral("/api/v1/pc/update")).size(), 1);
        QCOMPARE(Navegacao::mensagemAtual(), QStringLiteral("Já tens a versão mais recente."));
        QVERIFY(dialogos.pedidos.isEmpty());
    }

    // An offer opens its dialog; "Mais tarde" downloads nothing.
    void ofertaAbreODialogo() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        QTemporaryDir raiz;
        a.sim->atualizacoes().definirFonte(pastaNova(raiz), QStringLiteral("0.0.12"));
        QVERIFY2(a.sim->atualizacoes().oferecer(sim::OfertaSim::Valida), qPrintable(a.sim->atualizacoes().erro()));
        Dialogos dialogos;
        dialogos.resposta = false;
        SettingsScreenState estado;
        esperar(estado.check());
        QTRY_COMPARE(dialogos.pedidos.size(), 1);
        QCOMPARE(dialogos.pedidos[0].tipo, Dialogo::Tipo::Atualizacao);
        QCOMPARE(dialogos.pedidos[0].titulo, QStringLiteral("Atualização 0.0.12"));
        QCOMPARE(dialogos.pedidos[0].corpo, QStringLiteral("Correções e melhorias."));
        QVERIFY(!QFileInfo::exists(Updater::ficha()));
        // An offer without notes says that there is a new version.
        OfertaAtualizacao semNotas;
        semNotas.version = QStringLiteral("0.0.13");
        QCOMPARE(SettingsScreenState::dialogoAtualizacao(semNotas).corpo,
                 QStringLiteral("Há uma nova versão disponível."));
    }

    // The download tells its outcome while the page is shown, and nothing
    // once the page has gone (the download itself goes on).
    void descargaEPaginaFechada() {
        Ambiente a;
        TesteGateway::definirToken(a.contaComDispositivo());
        QTemporaryDir raiz;
        a.sim->atualizacoes().definirFonte(pastaNova(raiz), QStringLiteral("0.0.12"));
        QVERIFY2(a.sim->atualizacoes().oferecer(sim::OfertaSim::Valida), qPrintable(a.sim->atualizacoes().erro()));
        const std::optional<OfertaAtualizacao> oferta = esperar(Gateway::checkUpdate());
        QVERIFY(oferta);
        {
            SettingsScreenState estado;
            esperar(estado.download(*oferta));
            QCOMPARE(Navegacao::mensagemAtual(),
                     QStringLiteral("Atualização pronta. O instalador vai abrir ao fechar a app."));
        }
        QVERIFY(QFileInfo::exists(Updater::ficha()));
        QVERIFY(QFile::remove(Updater::ficha()));

        auto* estado = new SettingsScreenState;
        auto tarefa = estado->download(*oferta);
        QCOMPARE(Navegacao::mensagemAtual(), QStringLiteral("A transferir a atualização…"));
        delete estado;
        esperar(std::move(tarefa));
        // Downloads run one at a time: this one ends after the page's.
        QCOMPARE(esperar(Updater::descarregar(*oferta)), std::nullopt);
        QCOMPARE(Navegacao::mensagemAtual(), QStringLiteral("A transferir a atualização…"));
    }

    // A copy button puts its text on the clipboard as plain text and confirms.
    void copiarParaAAreaDeTransferencia() {
        SettingsScreenState estado;
        estado.copiar(QStringLiteral("MAC-<b>1</b>"), QStringLiteral("Número de série copiado."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MAC-<b>1</b>"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        QCOMPARE(Navegacao::mensagemAtual(), QStringLiteral("Número de série copiado."));
    }
};

QTEST_MAIN(DefinicoesTest)
#include "definicoes_test.moc"
