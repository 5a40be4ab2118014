// The tunnel program as the app runs it, against the simulator embedded here
// and the tunnel's exit it starts: the packaged wireproxy.gz is unpacked (its
// digest checked) and run with the simulator's working configuration.
//
// Figures: the asset's size; start (process start to the proxy port accepting
// a connection) and stop (SIGTERM to the process's end), median of many;
// a large file from the simulator fetched directly and through the proxy
// (CONNECT and TLS, as the player fetches media), alternating, with the
// median of each, their ratio and the tunnel's worst run; the tunnel
// process's resident memory idle and at its peak while streaming.
//
//   build/<dir>/bin/tunel_bench [--vezes N] [--arranques N] [--mb N] [--mtu N]
//
// --mtu replaces the MTU of the simulator's configuration (1420, as a
// service gives it), to show how much of the cost is per packet.

#include "bench/comum.h"
#include "sim/simulador.h"

#include "velora/wireproxy_digest.h"

#include <httplib.h>
#include <zlib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using velora::bench::cpuDoProcesso;
using velora::bench::mediana;
using velora::bench::resumir;
using velora::sim::Resposta;
using velora::sim::Simulador;

namespace {

// Flushing after each line lets the figures show as they are reached, even when the output goes to
// a pipe or a file, which would otherwise be buffered in blocks.
void dizer(const QString& texto) {
    std::fprintf(stdout, "%s\n", qPrintable(texto));
    std::fflush(stdout);
}

// The wireproxy processes running, ended if the benchmark gives up.
QList<pid_t> vivos;

// std::exit does not unwind the stack, so no object in main gets a chance to stop its process; the
// global list is what the cleanup goes by. Each process is killed and then waited for, so none is
// left running or as a zombie.
[[noreturn]] void falhar(const QString& texto) {
    std::fprintf(stderr, "tunel_bench: %s\n", qPrintable(texto));
    for (pid_t p : std::as_const(vivos)) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
    std::exit(1);
}

// Gives an empty array on any failure, including input cut short. The caller needs no separate
// check, because the digest comparison in main rejects an empty program too.
QByteArray gunzip(const QByteArray& gz) {
    z_stream z{};
    // 15 is the largest window (32 KiB) and the added 16 makes zlib expect a gzip header and
    // trailer instead of its own format.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    QByteArray saida;
    char buf[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    z.avail_in = uInt(gz.size());
    int r = Z_OK;
    // Each pass offers the whole buffer again and appends only what was filled: 150000 bytes come
    // out as 65536, 65536 and 18928. Truncated input ends the loop too, since inflate reports an
    // error once it can make no progress.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

// The port is left at 0 in the address, so bind lets the kernel choose a free one and getsockname
// reads it back. The socket is closed before returning because the proxy has to bind that port
// itself.
quint16 portaLivre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// On loopback a port without a listener refuses the connection at once, so this can be polled
// quickly. A successful connection is closed without sending anything.
bool aceita(quint16 porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(porta);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The simulator's tunnel exit, a child of this process.
pid_t pidDaSaida() {
    // Entries that are not processes drop out below: they have no stat file to open, or one
    // without the name looked for.
    for (const QString& n : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(n));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray s = f.readAll();
        // The process name sits in parentheses and may itself hold spaces or parentheses, so the
        // fields are counted from the last one. "812 (velora-sim-tun) S 640 ..." leaves "S 640
        // ...", where field 0 is the state and field 1 the parent's pid.
        const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
        // The closing parenthesis is left out of the match, so a longer name with this beginning
        // also counts; the kernel keeps only 15 characters of it. The parent test excludes the
        // exit of another benchmark running at the same time.
        if (s.contains("(velora-sim-tun") && campos.value(1).toInt() == getpid()) return n.toInt();
    }
    return -1;
}

// One wireproxy: started with its configuration, stopped with SIGTERM.
struct Processo {
    // There is no destructor: whoever creates a Processo must call parar(), or the process
    // outlives the object.
    pid_t pid = -1;
    double arranqueMs = 0;

    // Returns only once the proxy port accepts connections, so the object is ready for use; any
    // failure on the way ends the benchmark through falhar.
    Processo(const QString& exe, const QString& conf, quint16 porta, const QString& erros) {
        posix_spawn_file_actions_t a;
        posix_spawn_file_actions_init(&a);
        posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
        const QByteArray ficheiroErros = erros.toLocal8Bit();
        // Opened for appending, so the messages of every start gather in one file, which main
        // reads at the end.
        posix_spawn_file_actions_addopen(&a, 2, ficheiroErros.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Named variables keep the bytes alive while argv points into them; pointers into
        // temporaries would dangle before the spawn.
        const QByteArray e = exe.toLocal8Bit(), c = conf.toLocal8Bit();
        char* argv[] = {const_cast<char*>(e.constData()), const_cast<char*>("-c"), const_cast<char*>(c.constData()),
                        nullptr};
        // The clock starts before the spawn, so creating the process and loading the program count
        // as part of the start.
        QElapsedTimer t;
        t.start();
        if (posix_spawn(&pid, e.constData(), &a, nullptr, argv, environ) != 0)
            falhar(QStringLiteral("não corre %1").arg(exe));
        posix_spawn_file_actions_destroy(&a);
        vivos << pid;
        // The app's readiness check: the proxy port takes a connection.
        while (!aceita(porta)) {
            // With WNOHANG the call gives 0 while the process runs and its pid once it has ended.
            // By then it is reaped, so it leaves the list before falhar, which would otherwise
            // signal a pid that is no longer ours.
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                vivos.removeOne(pid);
                falhar(QStringLiteral("wireproxy terminou ao arrancar (ver %1)").arg(erros));
            }
            if (t.elapsed() > 10000) falhar(QStringLiteral("a porta do proxy não abriu em 10 s"));
            // The pause bounds the error of the start time to about 0.2 ms without keeping a core
            // busy that the starting program could use.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        arranqueMs = double(t.nsecsElapsed()) / 1e6;
    }

    // Milliseconds from SIGTERM to the end; the exit status must be 0.
    double parar() {
        QElapsedTimer t;
        t.start();
        ::kill(pid, SIGTERM);
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        vivos.removeOne(pid);
        // The process must handle SIGTERM and leave by itself. One simply killed by the signal
        // gives a status of 15, for which WIFEXITED is false, and the run fails.
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
            falhar(QStringLiteral("wireproxy terminou mal (%1)").arg(estado));
        return double(t.nsecsElapsed()) / 1e6;
    }
};

// Fetches the file and gives MB/s (10^6 bytes a second); through the proxy when porta is set.
double descarregar(const Simulador& sim, const QString& ca, const char* caminho, qint64 bytes, quint16 proxy = 0) {
    // A new client for each call means a new connection, so connecting and the TLS handshake fall
    // inside the measured time, directly and through the proxy alike.
    httplib::SSLClient cliente("127.0.0.1", sim.porta());
    cliente.set_ca_cert_path(ca.toLocal8Bit().constData());
    cliente.enable_server_certificate_verification(true);
    // The limit applies to each wait for data, not to the transfer as a whole, so a slow but
    // steady download is not cut off.
    cliente.set_read_timeout(60, 0);
    if (proxy) cliente.set_proxy("127.0.0.1", proxy);
    qint64 recebidos = 0;
    QElapsedTimer t;
    t.start();
    // The body is counted and dropped as it arrives, so neither memory nor disk speed enters the
    // figure. Returning true tells the library to go on.
    const auto r = cliente.Get(caminho, [&](const char*, size_t n) {
        recebidos += qint64(n);
        return true;
    });
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!r || r->status != 200 || recebidos != bytes)
        falhar(QStringLiteral("descarga falhou: %1, %2 de %3 bytes")
                   .arg(r ? QString::number(r->status) : QString::fromStdString(httplib::to_string(r.error())))
                   .arg(recebidos)
                   .arg(bytes));
    // The size is in MiB on the command line but the rate is in units of 10^6 bytes: 200 MiB is
    // 209.7 MB, so 2 s gives 104.9 MB/s.
    return double(bytes) / 1e6 / s;
}

QString lista(const QList<double>& v) {
    QStringList r;
    for (double x : v) r << QString::number(x, 'f', 0);
    return r.join(u' ');
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    const QCommandLineOption vezes(QStringLiteral("vezes"), QStringLiteral("Transfers each way."), QStringLiteral("n"),
                                   QStringLiteral("10"));
    const QCommandLineOption arranques(QStringLiteral("arranques"), QStringLiteral("Starts to time."),
                                       QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption mb(QStringLiteral("mb"), QStringLiteral("Size of the file (MiB)."), QStringLiteral("n"),
                                QStringLiteral("200"));
    const QCommandLineOption mtu(QStringLiteral("mtu"),
                                 QStringLiteral("MTU of the tunnel (default: the configuration's)."),
                                 QStringLiteral("n"));
    opcoes.addOptions({vezes, arranques, mb, mtu});
    opcoes.addHelpOption();
    opcoes.process(app);
    // toInt gives 0 for text that is not a number, so zero, negative and invalid values all become
    // 1. The medians and divisions below thus have at least one run.
    const int nVezes = qMax(1, opcoes.value(vezes).toInt());
    const int nArranques = qMax(1, opcoes.value(arranques).toInt());
    // Widened before the shift, since 2048 MiB would already overflow a 32-bit int.
    const qint64 bytes = qint64(qMax(1, opcoes.value(mb).toInt())) << 20;

    // The packaged program, unpacked as the app unpacks it.
    QFile gz(QStringLiteral(VELORA_WIREPROXY_GZ));
    if (!gz.open(QIODevice::ReadOnly)) falhar(QStringLiteral("falta %1").arg(gz.fileName()));
    const QByteArray comprimido = gz.readAll();
    const QByteArray programa = gunzip(comprimido);
    // The digest is that of the unpacked program, so this covers both the packaged file and the
    // unpacking.
    if (QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex() != velora::config::wireproxyDigest)
        falhar(QStringLiteral("o programa em %1 não tem o digest da compilação").arg(gz.fileName()));
    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("wireproxy"));
    QFile f(exe);
    if (!f.open(QIODevice::WriteOnly) || f.write(programa) != programa.size())
        falhar(QStringLiteral("não escreve %1").arg(exe));
    // Closing writes out what is still buffered, and Linux refuses to execute a file that is open
    // for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    dizer(QStringLiteral("wireproxy.gz: %1 MB (programa %2 MB)")
              .arg(double(comprimido.size()) / 1e6, 0, 'f', 2)
              .arg(double(programa.size()) / 1e6, 0, 'f', 2));

    Simulador sim;
    Resposta ficheiro;
    ficheiro.tipo = "application/octet-stream";
    ficheiro.verificar = false;
    ficheiro.corpo = QByteArray("velora-tunel-").repeated(5);
    ficheiro.corpoGerado = bytes;
    sim.roteiro(QStringLiteral("/bench/ficheiro"), ficheiro);
    // The small file's size must match the count given to the warm-up download, which fails on any
    // other number of bytes.
    ficheiro.corpoGerado = 1 << 20;
    sim.roteiro(QStringLiteral("/bench/pequeno"), ficheiro);
    if (!sim.iniciar()) falhar(sim.erro());
    const QString ca = pasta.filePath(QStringLiteral("ca.pem"));
    QFile caf(ca);
    if (!caf.open(QIODevice::WriteOnly) || caf.write(sim.caPem()) != sim.caPem().size())
        falhar(QStringLiteral("não escreve a CA"));
    caf.close();
    QString erro;
    const auto peer = sim.tunel().configuracao(QStringLiteral("MAC-BENCH-0001"), &erro);
    if (!peer) falhar(erro);
    // One port serves every start, as parar() waits for the previous process to end before the
    // next one binds it.
    const quint16 porta = portaLivre();
    const QString conf = pasta.filePath(QStringLiteral("vpn.conf"));
    QFile cf(conf);
    if (!cf.open(QIODevice::WriteOnly)) falhar(QStringLiteral("não escreve %1").arg(conf));
    QString texto = *peer;
    if (opcoes.isSet(mtu))
        texto.replace(QRegularExpression(QStringLiteral("\nMTU = \\d+\n")),
                      QStringLiteral("\nMTU = %1\n").arg(opcoes.value(mtu)));
    // Read back from the text rather than from the option, so it shows the value in the
    // configuration about to be written.
    dizer(QStringLiteral("MTU do túnel: %1")
              .arg(QRegularExpression(QStringLiteral("\nMTU = (\\d+)\n")).match(texto).captured(1)));
    // This section makes wireproxy open an HTTP proxy on the port that Processo polls and
    // descarregar connects through.
    cf.write(texto.toUtf8() + "\n\n[http]\nBindAddress = 127.0.0.1:" + QByteArray::number(porta) + '\n');
    cf.close();
    const QString erros = pasta.filePath(QStringLiteral("wireproxy.err"));

    QList<double> tempos, paragens;
    for (int i = 0; i < nArranques; ++i) {
        Processo p(exe, conf, porta, erros);
        tempos << p.arranqueMs;
        paragens << p.parar();
    }
    const auto ta = resumir(tempos);
    dizer(QStringLiteral("arranque até a porta do proxy aceitar: mediana %1 ms, p90 %2 ms, pior %3 ms (%4 vezes)")
              .arg(ta.mediana, 0, 'f', 1)
              .arg(ta.p90, 0, 'f', 1)
              .arg(ta.pior, 0, 'f', 1)
              .arg(nArranques));
    dizer(QStringLiteral("paragem por SIGTERM: mediana %1 ms, pior %2 ms")
              .arg(mediana(paragens), 0, 'f', 1)
              .arg(resumir(paragens).pior, 0, 'f', 1));

    // This process stays up for all the transfers, so its memory figures cover the whole series.
    Processo p(exe, conf, porta, erros);
    descarregar(sim, ca, "/bench/pequeno", 1 << 20, porta);  // the handshake and first connection, outside the figures
    const qint64 repouso = velora::bench::kbDe("VmRSS:", p.pid);
    QList<double> direto, tunel;
    const pid_t saida = pidDaSaida();
    double cpuDireto = 0, cpuTunel[3] = {0, 0, 0};  // this process (simulator and client), wireproxy, the exit
    for (int i = 0; i < nVezes; ++i) {
        double antes = cpuDoProcesso(getpid());
        direto << descarregar(sim, ca, "/bench/ficheiro", bytes);
        cpuDireto += cpuDoProcesso(getpid()) - antes;
        // Read again after the direct download, so only the tunnel transfer falls between these
        // readings and the ones that follow it.
        const double antes3[3] = {cpuDoProcesso(getpid()), cpuDoProcesso(p.pid), cpuDoProcesso(saida)};
        tunel << descarregar(sim, ca, "/bench/ficheiro", bytes, porta);
        cpuTunel[0] += cpuDoProcesso(getpid()) - antes3[0];
        cpuTunel[1] += cpuDoProcesso(p.pid) - antes3[1];
        cpuTunel[2] += cpuDoProcesso(saida) - antes3[2];
    }
    // The kernel keeps the peak since the process started, so one reading at the end is enough. It
    // must come before parar(), because the /proc entry goes with the process.
    const qint64 pico = velora::bench::kbDe("VmHWM:", p.pid);
    const qint64 depois = velora::bench::kbDe("VmRSS:", p.pid);
    p.parar();

    const double md = mediana(direto), mt = mediana(tunel);
    // These are rates, so the worst run is the smallest value.
    const double pior = *std::min_element(tunel.cbegin(), tunel.cend());
    const auto abaixo = std::count_if(tunel.cbegin(), tunel.cend(), [&](double x) { return x < mt / 2; });
    dizer(QStringLiteral("%1 MiB direto: mediana %2 MB/s (%3)").arg(bytes >> 20).arg(md, 0, 'f', 0).arg(lista(direto)));
    dizer(QStringLiteral("%1 MiB pelo túnel: mediana %2 MB/s = %3 % do direto (%4)")
              .arg(bytes >> 20)
              .arg(mt, 0, 'f', 1)
              .arg(100 * mt / md, 0, 'f', 1)
              .arg(lista(tunel)));
    dizer(QStringLiteral("pior do túnel: %1 MB/s = %2 % da mediana; %3 de %4 abaixo de metade da mediana")
              .arg(pior, 0, 'f', 1)
              .arg(100 * pior / mt, 0, 'f', 0)
              .arg(abaixo)
              .arg(nVezes));
    // The CPU totals cover all the runs, so they are divided by all the data sent one way: 10 runs
    // of 200 MiB are 2.097 GB, and 4.2 s of CPU is about 2.00 s per GB.
    const double gb = double(bytes) * nVezes / 1e9;
    dizer(QStringLiteral(
              "CPU por GB: direto %1 s; pelo túnel %2 s aqui (simulador e cliente), %3 s no wireproxy, %4 s na saída")
              .arg(cpuDireto / gb, 0, 'f', 2)
              .arg(cpuTunel[0] / gb, 0, 'f', 2)
              .arg(cpuTunel[1] / gb, 0, 'f', 2)
              .arg(cpuTunel[2] / gb, 0, 'f', 2));
    dizer(QStringLiteral("memória do túnel: %1 MB em repouso, pico %2 MB a transmitir, %3 MB no fim")
              .arg(double(repouso) / 1024, 0, 'f', 1)
              .arg(double(pico) / 1024, 0, 'f', 1)
              .arg(double(depois) / 1024, 0, 'f', 1));
    QFile registo(erros);
    if (registo.open(QIODevice::ReadOnly)) {
        const QByteArray linhas = registo.readAll();
        if (linhas.contains("aviso") || linhas.contains("wireguard:"))
            dizer(QStringLiteral("diagnósticos do wireproxy:\n%1").arg(QString::fromUtf8(linhas).trimmed()));
    }
    return 0;
}
