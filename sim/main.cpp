// velora-sim: the local gateway simulator as a program, for the demo and for
// benchmarks. See sim/README.md.

#include "sim/marca.h"
#include "sim/simulador.h"

#include "velora/build_settings.h"

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <pthread.h>

using velora::sim::Simulador;

namespace {

// Flushed on each line, because stdout is block-buffered when it goes to a pipe or file and a
// program waiting for a message would not see it in time.
void dizer(const QString& texto) {
    std::fprintf(stdout, "%s\n", qPrintable(texto));
    std::fflush(stdout);
}

void queixar(const QString& texto) { std::fprintf(stderr, "velora-sim: %s\n", qPrintable(texto)); }

// Asks the simulator already running on the port to open the account on a second device.
int segundoDispositivo(const QString& utilizador, quint16 porta, const QString& pasta, const QString& chave) {
    httplib::SSLClient cliente("127.0.0.1", porta);
    // The server's certificate is checked against the CA in the running simulator's own state
    // folder. A ca.pem from another folder makes the handshake fail, which ends in the branch for
    // no answer below.
    cliente.set_ca_cert_path(QDir(pasta).filePath(QStringLiteral("ca.pem")).toLocal8Bit().constData());
    cliente.enable_server_certificate_verification(true);
    // Percent-encoding keeps characters such as & or # in the user name from cutting the query
    // short.
    const std::string caminho = "/sim/second-device?user=" + QUrl::toPercentEncoding(utilizador).toStdString();
    const auto r =
        cliente.Post(caminho.c_str(), httplib::Headers{{"X-Api-Key", chave.toStdString()}}, "", "application/json");
    // An empty result means that no HTTP answer came at all (refused connection, failed TLS). An
    // answer with a status other than 200 is handled apart, so that the simulator's own
    // explanation in the body is shown.
    if (!r) {
        queixar(QStringLiteral("no simulator answers on 127.0.0.1:%1 (%2)")
                    .arg(porta)
                    .arg(QString::fromStdString(httplib::to_string(r.error()))));
        return 1;
    }
    if (r->status != 200) {
        queixar(QStringLiteral("the simulator answered %1: %2").arg(r->status).arg(QString::fromStdString(r->body)));
        return 1;
    }
    dizer(QStringLiteral("velora-sim: segundo dispositivo ativo na conta %1 (%2)")
              .arg(utilizador, QString::fromStdString(r->body)));
    return 0;
}

// The moments of this and earlier starts, from "estreias.json" in the state
// folder (the last 20 kept), this start added and written back. Without a
// state folder only this start counts.
QList<qint64> estreias(const QString& pasta, qint64 agora) {
    QList<qint64> r;
    // The empty path stands for "no state folder" in both the reading and the writing step.
    const QString caminho = pasta.isEmpty() ? QString() : QDir(pasta).filePath(QStringLiteral("estreias.json"));
    if (!caminho.isEmpty()) {
        // A missing or malformed file gives an empty array, so the history just starts again.
        // Moments that are not before agora are dropped: a clock set back leaves no start in the
        // future, and two starts within the same second count once.
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
                if (v.isDouble() && v.toInteger() > 0 && v.toInteger() < agora) r << v.toInteger();
    }
    r << agora;
    // This start is at the end, so the cut falls on the front of the list: with 20 earlier moments
    // there are 21, and mid(1) drops the first one.
    r = r.mid(qMax<qsizetype>(0, r.size() - 20));
    if (!caminho.isEmpty()) {
        // The folder may not exist yet, as this runs before the simulator is built. A failed write
        // is not reported; the list still holds for this run, but the next one will not know of
        // this start.
        QDir().mkpath(pasta);
        QJsonArray a;
        for (qint64 t : r) a.append(t);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(a).toJson(QJsonDocument::Compact));
    }
    return r;
}

}  // namespace

// Runs in a fixed order: parse the options, leave early in client mode, block the signals, fill
// the simulator's options, load catalogue answers and media, start, apply what needs a running
// simulator, then sleep until a signal. Exit codes are 2 for an argument that cannot be used, 1
// for a failure while generating media, starting or reaching another simulator, and 0 after a
// normal stop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velora-sim"));

    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Local gateway simulator of Velora (HTTPS on 127.0.0.1)."));
    opcoes.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                   QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption pasta(QStringLiteral("state-dir"),
                                   QStringLiteral("Folder of the CA (ca.pem) and the device registry."),
                                   QStringLiteral("dir"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Serve the demo account (demo / velora)."));
    const QCommandLineOption chave(QStringLiteral("key"), QStringLiteral("Gateway key (default: build settings)."),
                                   QStringLiteral("key"), QString::fromUtf8(velora::config::gatewayKey));
    const QCommandLineOption segredo(QStringLiteral("secret"),
                                     QStringLiteral("Signing secret (default: build settings)."),
                                     QStringLiteral("secret"), QString::fromUtf8(velora::config::signingSecret));
    const QCommandLineOption segundo(QStringLiteral("second-device"),
                                     QStringLiteral("Open the account on a second device in the simulator "
                                                    "running on --port (trusting --state-dir/ca.pem), then exit."),
                                     QStringLiteral("user"));
    const QCommandLineOption registar(QStringLiteral("log"), QStringLiteral("Print every request received."));
    // A default-built scale supplies the default texts of the numeric options below, so the help
    // and the values used without options come from one place.
    const velora::sim::Escala omissao;
    const QCommandLineOption canais(QStringLiteral("channels"), QStringLiteral("Live TV channels to generate."),
                                    QStringLiteral("n"), QString::number(omissao.canais));
    const QCommandLineOption radios(QStringLiteral("radios"), QStringLiteral("Radio stations to generate."),
                                    QStringLiteral("n"), QString::number(omissao.radios));
    const QCommandLineOption filmes(QStringLiteral("films"), QStringLiteral("Films to generate."), QStringLiteral("n"),
                                    QString::number(omissao.filmes));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Series to generate."),
                                    QStringLiteral("n"), QString::number(omissao.series));
    const QCommandLineOption baseMedia(QStringLiteral("media-base"),
                                       QStringLiteral("Scheme and host of the playable addresses "
                                                      "(default: the simulator's own base URL)."),
                                       QStringLiteral("url"));
    const QCommandLineOption respostaPainel(QStringLiteral("xt-answer"),
                                            QStringLiteral("Serve the file as the answer of a catalogue action, "
                                                           "with vl_url added to its entries (repeatable)."),
                                            QStringLiteral("action=file"));
    const QCommandLineOption media(QStringLiteral("media"),
                                   QStringLiteral("Serve real streams at the playable addresses, generated with "
                                                  "ffmpeg into --state-dir/media on the first run."));
    const QCommandLineOption desporto(QStringLiteral("sports"),
                                      QStringLiteral("What /api/v1/sports answers: normal, vazio, sem-jogos, "
                                                     "nao-lista, nao-objeto, estranho or erro (see sim/desporto.h)."),
                                      QStringLiteral("scenario"), QStringLiteral("normal"));
    const QCommandLineOption marca(QStringLiteral("brand"),
                                   QStringLiteral("Serve the JSON value in the file as the account's hello \"brand\" "
                                                  "({base} becomes the simulator's URL; an empty file: no brand). "
                                                  "Repeatable; ready-made files in sim/marcas/."),
                                   QStringLiteral("user=file"));
    const QCommandLineOption novidades(QStringLiteral("new-per-start"),
                                       QStringLiteral("Films and series that arrive on each start, added at that "
                                                      "moment (earlier starts' ones keep their moment; kept in "
                                                      "--state-dir/estreias.json). 0: none."),
                                       QStringLiteral("n"), QString::number(omissao.porEstreia));
    const QCommandLineOption vpn(QStringLiteral("vpn"),
                                 QStringLiteral("The account's VPN settings in the hello: inativa, or "
                                                "MODE[:VOUCHER] (active; e.g. always:tunel, auto). Repeatable; "
                                                "vouchers in sim/tunel.h."),
                                 QStringLiteral("user=setting"));
    const QCommandLineOption nomesDificeis(
        QStringLiteral("awkward-names"),
        QStringLiteral("Name every channel, station, film, series and category "
                       "with flags, emoji, CJK, right-to-left text or combining marks."));
    const QCommandLineOption marcacao(QStringLiteral("markup"),
                                      QStringLiteral("Put markup in every text the app shows, its pictures pointing "
                                                     "at a watched plain HTTP host; each request there is printed."));
    const QCommandLineOption atualizacao(
        QStringLiteral("update"),
        QStringLiteral("What /api/v1/pc/update offers: nenhuma, valida, versao-atual, "
                       "digest-errado, pequena, grande, sem-comprimento, nao-zip, "
                       "redirecao, nao-confiavel, adulterada, ponto-ponto, absoluta, "
                       "ligacao-fora, outra-chave or versao-errada (see sim/atualizacao.h)."),
        QStringLiteral("offer"), QStringLiteral("nenhuma"));
    const QCommandLineOption atualizacaoApp(QStringLiteral("update-app"),
                                            QStringLiteral("The app folder the offered installers are made from "
                                                           "(e.g. <build>/pasta-app/Velora) and the version its "
                                                           "bin/Velora reports."),
                                            QStringLiteral("folder=version"));
    // An option left out of this list is unknown to the parser: using it on the command line would
    // be an error.
    opcoes.addOptions({porta,     pasta,  demo,          chave,     segredo,        segundo,       registar, canais,
                       radios,    filmes, series,        baseMedia, respostaPainel, media,         desporto, marca,
                       novidades, vpn,    nomesDificeis, marcacao,  atualizacao,    atualizacaoApp});
    // Ends the program by itself on --help or on an unknown option, so the code below only sees a
    // command line that parsed.
    opcoes.process(app);

    bool ok = false;
    const uint numeroPorta = opcoes.value(porta).toUInt(&ok);
    // The range is checked before the casts to quint16 further down, where 65536 would wrap to 0
    // and silently mean "any free port". Negative numbers and text already fail in toUInt.
    if (!ok || numeroPorta > 65535) {
        queixar(QStringLiteral("invalid port %1").arg(opcoes.value(porta)));
        return 2;
    }
    // From here on an empty dirEstado means that no state folder was given. The absolute form
    // keeps the path valid and readable in messages whatever the current folder is.
    const QString dirEstado = opcoes.isSet(pasta) ? QDir(opcoes.value(pasta)).absolutePath() : QString();

    // Client mode: returns before the signals are blocked and before any simulator is built, so
    // options that shape a simulator are not even checked here.
    if (opcoes.isSet(segundo)) {
        // Without the folder there is no ca.pem to check the running simulator's certificate with.
        if (dirEstado.isEmpty()) {
            queixar(QStringLiteral("--second-device needs the --state-dir of the running simulator"));
            return 2;
        }
        return segundoDispositivo(opcoes.value(segundo), quint16(numeroPorta), dirEstado, opcoes.value(chave));
    }

    // SIGINT and SIGTERM are taken by sigwait below; blocked before any server
    // thread starts, so that those threads inherit the mask.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    // A blocked signal is kept pending rather than lost. Ctrl+C during a slow start therefore does
    // not kill the process at once; it takes effect when sigwait is reached, and parar() still
    // runs.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

    Simulador::Opcoes o;
    o.chave = opcoes.value(chave);
    o.segredo = opcoes.value(segredo);
    o.pastaEstado = dirEstado;
    o.porta = quint16(numeroPorta);
    o.demo = opcoes.isSet(demo);
    o.baseMedia = opcoes.value(baseMedia);
    // cenario() gives no value for an unknown name, so a typing mistake stops the program instead
    // of falling back to the normal scenario.
    if (const auto c = velora::sim::Desporto::cenario(opcoes.value(desporto))) {
        o.desporto = *c;
    } else {
        queixar(QStringLiteral("invalid --sports %1").arg(opcoes.value(desporto)));
        return 2;
    }
    // Pairs each count option with the field it fills, so that the four share one check and one
    // message. The pairs hold pointers because the loop writes through them into o.
    for (const auto& [opcao, destino] : {std::pair{&canais, &o.escala.canais},
                                         {&radios, &o.escala.radios},
                                         {&filmes, &o.escala.filmes},
                                         {&series, &o.escala.series}}) {
        const int n = opcoes.value(*opcao).toInt(&ok);
        // ok is also false for numbers too large for an int: 3000000000 is refused rather than
        // wrapped. Zero is allowed.
        if (!ok || n < 0) {
            queixar(QStringLiteral("invalid --%1 %2").arg(opcao->names().constFirst(), opcoes.value(*opcao)));
            return 2;
        }
        *destino = n;
    }
    o.escala.porEstreia = opcoes.value(novidades).toInt(&ok);
    // toInt gives 0 on failure, which is also a valid setting here, so only ok tells "abc" from
    // "0".
    if (!ok || o.escala.porEstreia < 0 || o.escala.porEstreia > 1000) {
        queixar(QStringLiteral("invalid --new-per-start %1").arg(opcoes.value(novidades)));
        return 2;
    }
    // With 0 the history file is neither read nor written, so such a run leaves no moment behind
    // for later ones.
    if (o.escala.porEstreia > 0) o.escala.estreias = estreias(dirEstado, QDateTime::currentSecsSinceEpoch());
    o.escala.nomesDificeis = opcoes.isSet(nomesDificeis);
    o.marcacao = opcoes.isSet(marcacao);
    o.vigiado = [](const velora::sim::Pedido& p) {
        dizer(QStringLiteral("velora-sim: a app pediu à marcação %1 %2").arg(p.metodo, p.alvo()));
    };
    // Without --log no observer is set, and requests go unprinted apart from those to the watched
    // markup host above.
    if (opcoes.isSet(registar))
        o.observador = [](const velora::sim::Pedido& p, int status) {
            dizer(QStringLiteral("%1 %2 -> %3%4")
                      .arg(p.metodo, p.alvo())
                      .arg(status)
                      .arg(p.peloTunel ? QStringLiteral(" (túnel)") : QString()));
        };
    Simulador sim(o);
    for (const QString& r : opcoes.values(respostaPainel)) {
        const qsizetype igual = r.indexOf(u'=');
        // The split is at the first equals sign, so the file name may contain more of them:
        // a=b=c.json means action a and file b=c.json. A position of -1 (no sign) or 0 (empty
        // action) is refused before the catalogue is asked to load anything.
        if (igual <= 0 || !sim.catalogo().carregarResposta(r.left(igual), r.mid(igual + 1))) {
            queixar(QStringLiteral("cannot serve --xt-answer %1 (expected action=readable file)").arg(r));
            return 2;
        }
    }
    // Done before iniciar(). The message is a callback because only the generating step knows
    // whether there are files to make; a run that finds them ready should not announce it.
    if (opcoes.isSet(media)) {
        velora::sim::OpcoesMedia om;
        om.aoGerar = [] {
            dizer(QStringLiteral("velora-sim: a gerar os ficheiros de media de demonstração (só da primeira vez)…"));
        };
        if (!sim.ativarMedia({}, om)) {
            queixar(sim.erro());
            return 1;
        }
    }
    if (!sim.iniciar()) {
        queixar(sim.erro());
        return 1;
    }
    // Brands from files, read now that the base URL is known.
    for (const QString& m : opcoes.values(marca)) {
        // Without an equals sign indexOf gives -1, and left(-1) would return the whole text as the
        // user. The qMax turns that into an empty name, and valor is left without a value, so the
        // check below refuses the argument.
        const qsizetype igual = m.indexOf(u'=');
        const QString utilizador = m.left(qMax<qsizetype>(0, igual));
        const auto valor = igual > 0 ? velora::sim::Marca::lerFicheiro(m.mid(igual + 1), sim.urlBase()) : std::nullopt;
        // An empty file passes this check: it gives an optional that holds an undefined value,
        // which is not the same as an optional with nothing in it.
        if (!valor || !sim.servico().temConta(utilizador)) {
            queixar(
                QStringLiteral("cannot serve --brand %1 (expected user=readable JSON file of a known account)").arg(m));
            return 2;
        }
        sim.servico().definirMarca(utilizador, *valor);
    }
    for (const QString& v : opcoes.values(vpn)) {
        // Same split as for brands. In ana=always:tunel the user is ana and the setting
        // always:tunel; taking mode and voucher apart is left to ler().
        const qsizetype igual = v.indexOf(u'=');
        const QString utilizador = v.left(qMax<qsizetype>(0, igual));
        const auto definicao = igual > 0 ? velora::sim::DefinicaoVpn::ler(v.mid(igual + 1)) : std::nullopt;
        if (!definicao || !sim.servico().temConta(utilizador)) {
            queixar(QStringLiteral(
                        "cannot apply --vpn %1 (expected user=inativa or user=MODE[:VOUCHER] of a known account)")
                        .arg(v));
            return 2;
        }
        definicao->aplicar(sim.servico(), utilizador);
    }
    if (opcoes.isSet(atualizacaoApp)) {
        const QString v = opcoes.value(atualizacaoApp);
        // Split at the last equals sign, unlike the options above, because here the path comes
        // first: /tmp/a=b/Velora=1.2 gives the folder /tmp/a=b/Velora and the version 1.2. The
        // version itself can therefore not contain one.
        const qsizetype igual = v.lastIndexOf(u'=');
        if (igual <= 0) {
            queixar(QStringLiteral("invalid --update-app %1 (expected folder=version)").arg(v));
            return 2;
        }
        // Set before oferecer() below, so that the source folder is already known when the offer
        // is prepared.
        sim.atualizacoes().definirFonte(v.left(igual), v.mid(igual + 1));
    }
    // Runs without --update too, since the default nenhuma is a scenario like the others. An
    // unknown name stops here; a known one that cannot be prepared fails in oferecer() with its
    // own reason.
    const auto oferta = velora::sim::Atualizacoes::cenario(opcoes.value(atualizacao));
    if (!oferta) {
        queixar(QStringLiteral("invalid --update %1").arg(opcoes.value(atualizacao)));
        return 2;
    }
    if (!sim.atualizacoes().oferecer(*oferta)) {
        queixar(
            QStringLiteral("cannot offer --update %1: %2").arg(opcoes.value(atualizacao), sim.atualizacoes().erro()));
        return 2;
    }
    // Printed once brands, VPN settings and the update offer are in place, so a script that waits
    // for this line finds the whole setup applied.
    dizer(dirEstado.isEmpty() ? QStringLiteral("velora-sim: a servir %1 (CA só em memória)").arg(sim.urlBase())
                              : QStringLiteral("velora-sim: a servir %1 (CA em %2)")
                                    .arg(sim.urlBase(), QDir(dirEstado).filePath(QStringLiteral("ca.pem"))));
    dizer(QStringLiteral("velora-sim: imagens com certificado não confiável em %1").arg(sim.urlImagensNaoConfiavel()));
    if (o.marcacao) dizer(QStringLiteral("velora-sim: marcação nos textos, com imagens em %1").arg(sim.urlMarcacao()));

    int sinal = 0;
    // Takes SIGINT or SIGTERM as an ordinary return value, one already pending included. Cleanup
    // can then run as normal code on this thread, free of the limits of a signal handler. Which of
    // the two arrived makes no difference.
    sigwait(&sinais, &sinal);
    sim.parar();
    dizer(QStringLiteral("velora-sim: parado"));
    return 0;
}
