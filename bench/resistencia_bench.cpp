// A long run of the real app: bin/Velora signed in against the embedded
// simulator (media active), left running for N minutes while a driver uses it
// through the test probe and the simulator breaks its answers now and then.
// Time runs faster where the app lets it (a beat every 2 s, sports every 3 s,
// the home page's minute every 5 s). The driver follows a seeded schedule, so
// two runs do the same things in the same order: live channels changed on the
// stage (a click on the row, the arrow keys, the preview filling the window
// and back), a channel opened from the search in the full-window player, a
// film's details opened and the film played a moment, a query typed in the
// search. Faults, each a few seconds and then cleared: the beat, the
// catalogue or the sports answering 500, late, never (past the app's time-out)
// or with the connection closed after the headers; a live stream that sends
// its headers and then nothing, or is cut after a few hundred kilobytes.
//
// Every --amostra seconds the driver stops, clears the fault in force, brings
// the home page back with the same channel on the stage, waits for it to
// settle and samples the app over five readings a second apart: resident
// memory (the middle one), threads apart from thread pools' idle workers
// (which end by themselves after 30 s) and open descriptors apart from the
// one each such worker holds (the lowest of each), and the probe's round trip
// (an answer later than 5 s is a hang). At the end, the figures after the
// warm-up (the larger of 10 % of the run and 5 minutes, never more than half
// of it; --aquecimento sets it): their first, last, lowest and highest
// values, the spread (highest minus lowest) over the first, and the drift
// (the last quarter's mean over the first's). Exits non-zero on a hang, on
// the app gone, or on a resident size, threads or descriptors drifting more
// than 5 %.
//
// Run by hand, under a display:
//   build/bench/bin/resistencia_bench [--minutos N] [--amostra S] [--semente N] [--aquecimento MIN]
#include "bench/casa_com_sessao.h"
#include "bench/comum.h"
#include "sim/simulador.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <thread>

using namespace velora;

namespace {

const QString kSn = QStringLiteral("MAC-0A1B-2C3D-4E5F");
constexpr int kLimiteRespostaMs = 5000;  // a probe answer later than this is a hang
constexpr double kLimiteDeriva = 5.0;    // per cent

void pausa(int ms) { QThread::msleep(ms); }

// The test probe's socket, with every answer's wait bounded.
class Sonda {
public:
    explicit Sonda(QProcess& app) : app_(app) {}

    bool ligar(const QString& nome) {
        for (int i = 0; i < 600 && app_.state() != QProcess::NotRunning; ++i) {
            s_.connectToServer(nome);
            if (s_.waitForConnected(100)) return true;
            pausa(100);
        }
        return false;
    }

    // The answer after "ok" ("" for a bare "ok", "!erro ..." for a refusal),
    // or nothing when the app never answered. An answer later than the limit
    // is a hang, counted and told even when it comes in the end; the wait
    // then goes on for a minute so that the next command meets its own answer.
    std::optional<QString> pedir(const QString& comando, double* ms = nullptr) {
        if (perdida_) return std::nullopt;
        const double inicio = bench::monotonicoMs();
        s_.write(comando.toUtf8() + '\n');
        s_.flush();
        bool avisado = false;
        for (;;) {
            while (!s_.canReadLine()) {
                const double passou = bench::monotonicoMs() - inicio;
                if (!avisado && passou > kLimiteRespostaMs) {
                    avisado = true;
                    ++pendurados;
                    std::printf("  HANG: no answer to \"%s\" within %d ms\n", qPrintable(comando), kLimiteRespostaMs);
                    std::fflush(stdout);
                }
                if (passou > 60000 || s_.state() != QLocalSocket::ConnectedState) {
                    perdida_ = true;
                    return std::nullopt;
                }
                const int espera = avisado ? 1000 : std::max(1, int(kLimiteRespostaMs - passou) + 1);
                s_.waitForReadyRead(espera);
            }
            const QString linha = QString::fromUtf8(s_.readLine()).trimmed();
            if (linha.startsWith(QLatin1String("evento "))) continue;
            const double gasto = bench::monotonicoMs() - inicio;
            if (ms) *ms = gasto;
            if (avisado) std::printf("  (the answer to \"%s\" came after %.0f ms)\n", qPrintable(comando), gasto);
            if (linha == QLatin1String("ok")) return QString();
            if (linha.startsWith(QLatin1String("ok "))) return linha.mid(3);
            return QLatin1Char('!') + linha;
        }
    }

    QString texto(const QString& comando) { return pedir(comando).value_or(QStringLiteral("!sem resposta")); }

    // Asks until the answer is `esperado`, for at most `ms`.
    bool esperar(const QString& comando, const QString& esperado, int ms) {
        const double inicio = bench::monotonicoMs();
        for (;;) {
            const auto r = pedir(comando);
            if (!r) return false;
            if (*r == esperado) return true;
            if (bench::monotonicoMs() - inicio > ms) return false;
            pausa(150);
        }
    }

    [[nodiscard]] bool perdida() const { return perdida_; }
    int pendurados = 0;

private:
    QProcess& app_;
    QLocalSocket s_;
    bool perdida_ = false;
};

struct Processo {
    qint64 rssKb = -1;
    int fios = -1;
    int fiosDePiscina = 0;  // workers of thread pools, which end by themselves after 30 s idle
    int descritores = -1;
    // The threads that stay: a worker still idling from the last action is not one.
    [[nodiscard]] int fiosProprios() const { return fios - fiosDePiscina; }
    // The same for descriptors: each such worker holds its event loop's wake-up descriptor until it ends.
    [[nodiscard]] int descritoresProprios() const { return descritores - fiosDePiscina; }
};

Processo lerProcesso(qint64 pid) {
    Processo p;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return p;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QByteArray valor = linha.mid(linha.indexOf(':') + 1).trimmed().split(' ').value(0);
        if (linha.startsWith("VmRSS:")) p.rssKb = valor.toLongLong();
        else if (linha.startsWith("Threads:")) p.fios = valor.toInt();
    }
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile nome(tarefas.filePath(t + QStringLiteral("/comm")));
        if (nome.open(QIODevice::ReadOnly) && nome.readAll().trimmed() == "Thread (pooled)") ++p.fiosDePiscina;
    }
    p.descritores = int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                            .size());
    return p;
}

// The resting level over a few readings a second apart: the lowest thread
// and descriptor counts (a connection or a player's thread on its way out is
// not a resting one), the middle resident size (the stage's player is
// filling its buffers meanwhile: one reading lands early or late in that).
Processo emRepouso(qint64 pid, int leituras) {
    Processo r = lerProcesso(pid);
    QList<qint64> residentes{r.rssKb};
    for (int i = 1; i < leituras; ++i) {
        pausa(1000);
        const Processo p = lerProcesso(pid);
        residentes << p.rssKb;
        if (p.fiosProprios() < r.fiosProprios() || (p.fiosProprios() == r.fiosProprios() && p.fios < r.fios)) {
            r.fios = p.fios;
            r.fiosDePiscina = p.fiosDePiscina;
        }
        r.descritores = std::min(r.descritores, p.descritores);
    }
    std::sort(residentes.begin(), residentes.end());
    r.rssKb = residentes[residentes.size() / 2];
    return r;
}

// A name of its kind that no other contains, Latin-1 only (the probe types
// one UTF-16 unit per key): the search then finds it alone.
QStringList unicos(const QStringList& nomes, int quantos) {
    QStringList r;
    for (const QString& n : nomes) {
        if (r.size() >= quantos) break;
        if (n.size() < 4 || n.size() > 40 || std::ranges::any_of(n, [](QChar c) { return c.unicode() > 0xFF; }))
            continue;
        const auto contem = [&](const QString& outro) { return outro != n && outro.contains(n, Qt::CaseInsensitive); };
        if (std::none_of(nomes.begin(), nomes.end(), contem)) r << n;
    }
    return r;
}

// The faults the simulator is scripted with, one at a time.
class Avarias {
public:
    explicit Avarias(sim::Simulador& s) : sim_(s) {}

    // Live stream paths the app has asked for ("/live/<user>/<password>/<id>.ts"
    // or ".m3u8", not an HLS segment's "<id>/<n>.ts"), gathered from the
    // simulator's log (which is emptied here, or it would grow for the whole run).
    void recolherCaminhos() {
        for (const sim::Pedido& p : sim_.registo())
            if (p.caminho.startsWith(QLatin1String("/live/")) && p.caminho.count(QLatin1Char('/')) == 4)
                diretos_.insert(p.caminho);
        sim_.limparRegisto();
    }

    // Starts fault number `n` of the cycle; its name.
    QString comecar(int n) {
        using sim::Resposta;
        recolherCaminhos();
        const QString caminhos[] = {QStringLiteral("/api/v1/heartbeat"), QStringLiteral("/api/v1/xt"),
                                    QStringLiteral("/api/v1/sports")};
        // Every kind in turn, each time on the next of the three paths.
        const QString& alvo = caminhos[(n / 6 + n) % 3];
        QString nome;
        switch (n % 6) {
        case 0:
            sim_.roteiro(alvo, Resposta::erro(500, QStringLiteral("internal error")));
            nome = QStringLiteral("500");
            break;
        case 1:
            // Later than every time-out the app has: for it, the answer never comes.
            sim_.roteiro(alvo, Resposta{.status = 500, .atrasoMs = 30000});
            nome = QStringLiteral("no answer");
            break;
        case 2:
            // Headers, then the connection closed before any body.
            sim_.roteiro(alvo, [](const sim::Pedido&) -> std::optional<Resposta> {
                Resposta r;
                r.pecas = [](qint64) { return QByteArray(); };
                return r;
            });
            nome = QStringLiteral("connection closed");
            break;
        case 3:
            // The right answer, late.
            sim_.roteiro(alvo, [](const sim::Pedido&) -> std::optional<Resposta> {
                std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                return std::nullopt;
            });
            nome = QStringLiteral("slow (3 s)");
            break;
        case 4: {
            // Live streams: headers, then nothing until the player goes away.
            for (const QString& c : std::as_const(diretos_))
                sim_.roteiro(
                    c, [](const sim::Pedido&) -> std::optional<Resposta> { return Resposta{.parado = true}; }, false);
            return QStringLiteral("live streams stall (%1 paths)").arg(diretos_.size());
        }
        default: {
            // Live streams cut off a few hundred kilobytes in.
            const sim::Media* media = sim_.media();
            for (const QString& c : std::as_const(diretos_))
                sim_.roteiro(
                    c,
                    [media](const sim::Pedido& p) -> std::optional<Resposta> {
                        Resposta r = media->responder(p);
                        if (r.pecas) {
                            r.pecas = [pecas = r.pecas](qint64 enviados) {
                                return enviados > 300 * 1024 ? QByteArray() : pecas(enviados);
                            };
                        }
                        return r;
                    },
                    false);
            return QStringLiteral("live streams cut (%1 paths)").arg(diretos_.size());
        }
        }
        return alvo.mid(alvo.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char(' ') + nome;
    }

    void limpar() { sim_.limparRoteiros(); }

private:
    sim::Simulador& sim_;
    QSet<QString> diretos_;
};

class Condutor {
public:
    Condutor(Sonda& sonda, QStringList canais, QStringList nomesCanais, QStringList filmes, quint32 semente)
        : s_(sonda),
          canais_(std::move(canais)),
          nomesCanais_(std::move(nomesCanais)),
          filmes_(std::move(filmes)),
          acaso_(semente) {}

    int acoes = 0;     // actions done whole
    int falhadas = 0;  // actions that did not reach their end (counted, the run goes on)

    // Back to the home page, the live section shown.
    bool paraCasa() {
        for (int i = 0; i < 12 && !s_.perdida(); ++i) {
            const QString p = s_.texto(QStringLiteral("pagina"));
            if (p == QLatin1String("home")) {
                if (!estaNoDireto()) s_.pedir(QStringLiteral("clicar rail:Direto"));
                return true;
            }
            if (p.isEmpty()) {
                pausa(300);  // between pages
                continue;
            }
            if (i % 3 == 2) s_.pedir(QStringLiteral("recuar"));
            else if (s_.texto(QStringLiteral("visivel voltar")) == QLatin1String("true"))
                s_.pedir(QStringLiteral("clicar voltar"));
            else s_.pedir(QStringLiteral("tecla Escape"));
            pausa(500);
        }
        return false;
    }

    // The same rest at every sample: the home page with the first channel
    // started afresh on the stage. Another channel first, because a stream
    // cut by a fault leaves the stage's player idle on the channel that was
    // chosen (the app does not repeat a failed request by itself), and
    // choosing that channel again changes nothing.
    bool repouso() {
        if (!paraCasa()) return false;
        if (!zapPara(canais_.at(1))) return false;
        return zapPara(canais_.first());
    }

    // One action of the schedule.
    void passo() {
        struct Acao {
            int ate;  // its share of the schedule, as the upper end of a range in 0..99
            const char* nome;
            bool (Condutor::*fazer)();
        };
        static constexpr Acao kAcoes[] = {{50, "zap", &Condutor::zap},
                                          {62, "zap by keys", &Condutor::zapTeclas},
                                          {72, "stage full screen", &Condutor::ecraInteiroDoPalco},
                                          {82, "channel in the player", &Condutor::canalNoLeitor},
                                          {92, "film", &Condutor::filme},
                                          {100, "search", &Condutor::pesquisa}};
        const int r = int(acaso_() % 100);
        const Acao& a = *std::ranges::find_if(kAcoes, [r](const Acao& x) { return r < x.ate; });
        if ((this->*a.fazer)()) {
            ++acoes;
        } else {
            ++falhadas;
            std::printf("  action not finished: %s (page \"%s\")\n", a.nome,
                        qPrintable(s_.texto(QStringLiteral("pagina"))));
        }
        pausa(1000 + int(acaso_() % 3000));
    }

private:
    bool estaNoDireto() { return s_.texto(QStringLiteral("visivel listaCanais")) == QLatin1String("true"); }

    bool zapPara(const QString& id) {
        if (!estaNoDireto()) {
            s_.pedir(QStringLiteral("clicar rail:Direto"));
            if (!s_.esperar(QStringLiteral("visivel canal:") + id, QStringLiteral("true"), 10000)) return false;
        }
        if (s_.texto(QStringLiteral("visivel canal:") + id) != QLatin1String("true")) return false;
        s_.pedir(QStringLiteral("clicar canal:") + id);
        return s_.esperar(QStringLiteral("visivel stage-") + id, QStringLiteral("true"), 10000);
    }

    QString algum(const QStringList& l) { return l.at(int(acaso_() % quint32(l.size()))); }

    bool zap() {
        if (!paraCasa()) return false;
        return zapPara(algum(canais_));
    }

    // The arrow keys move the choice down and up the list; what is chosen plays.
    bool zapTeclas() {
        if (!paraCasa() || !zapPara(canais_.first())) return false;
        const int passos = 1 + int(acaso_() % 3);
        for (int i = 0; i < passos; ++i) {
            s_.pedir(QStringLiteral("tecla Down"));
            pausa(700);
        }
        for (int i = 0; i < passos; ++i) {
            s_.pedir(QStringLiteral("tecla Up"));
            pausa(700);
        }
        return s_.esperar(QStringLiteral("visivel stage-") + canais_.first(), QStringLiteral("true"), 10000);
    }

    // The stage's preview fills the window a moment, then Escape brings it back.
    bool ecraInteiroDoPalco() {
        if (!zap() || s_.texto(QStringLiteral("visivel stageBtn:fullscreen")) != QLatin1String("true")) return false;
        const QString antes = s_.texto(QStringLiteral("janela"));
        s_.pedir(QStringLiteral("clicar stageBtn:fullscreen"));
        const double inicio = bench::monotonicoMs();
        while (!s_.texto(QStringLiteral("janela")).endsWith(QLatin1String(" FullScreen"))) {
            if (s_.perdida() || bench::monotonicoMs() - inicio > 10000) return false;
            pausa(150);
        }
        pausa(2000 + int(acaso_() % 2000));
        s_.pedir(QStringLiteral("tecla Escape"));
        return s_.esperar(QStringLiteral("janela"), antes, 10000);
    }

    // A channel found by name in the search, watched in the full-window player.
    bool canalNoLeitor() {
        if (!paraCasa()) return false;
        s_.pedir(QStringLiteral("clicar pesquisa"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("pesquisa"), 10000)) return false;
        s_.pedir(QStringLiteral("escrever campoPesquisa ") + algum(nomesCanais_));
        if (!s_.esperar(QStringLiteral("visivel resultado:Canais:0"), QStringLiteral("true"), 10000)) return false;
        s_.pedir(QStringLiteral("clicar resultado:Canais:0"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("playerScreen"), 10000)) return false;
        pausa(3000 + int(acaso_() % 3000));
        s_.pedir(QStringLiteral("clicar voltar"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("pesquisa"), 10000)) return false;
        s_.pedir(QStringLiteral("tecla Escape"));
        return s_.esperar(QStringLiteral("pagina"), QStringLiteral("home"), 10000);
    }

    // A film's details from the films section, the film played a moment, back twice.
    bool filme() {
        if (!paraCasa()) return false;
        s_.pedir(QStringLiteral("clicar rail:Filmes"));
        const QString poster = QStringLiteral("poster:%1").arg(acaso_() % 4);
        if (!s_.esperar(QStringLiteral("visivel ") + poster, QStringLiteral("true"), 15000)) return false;
        s_.pedir(QStringLiteral("clicar ") + poster);
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("detalhe"), 10000)) return false;
        if (!s_.esperar(QStringLiteral("visivel verFilme"), QStringLiteral("true"), 10000)) return false;
        pausa(1000);
        s_.pedir(QStringLiteral("clicar verFilme"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("playerScreen"), 15000)) return false;
        pausa(3000 + int(acaso_() % 3000));
        s_.pedir(QStringLiteral("clicar voltar"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("detalhe"), 10000)) return false;
        s_.pedir(QStringLiteral("clicar voltar"));
        return s_.esperar(QStringLiteral("pagina"), QStringLiteral("home"), 10000);
    }

    // A query typed in the search (a film's name, a part of a word, or nothing
    // found), then back.
    bool pesquisa() {
        if (!paraCasa()) return false;
        s_.pedir(QStringLiteral("clicar pesquisa"));
        if (!s_.esperar(QStringLiteral("pagina"), QStringLiteral("pesquisa"), 10000)) return false;
        static const QStringList partes{QStringLiteral("an"), QStringLiteral("rio"), QStringLiteral("zzqx")};
        const QString consulta = acaso_() % 2 ? algum(filmes_) : algum(partes);
        s_.pedir(QStringLiteral("escrever campoPesquisa ") + consulta);
        pausa(1500);
        s_.pedir(QStringLiteral("tecla Escape"));
        return s_.esperar(QStringLiteral("pagina"), QStringLiteral("home"), 10000);
    }

    Sonda& s_;
    QStringList canais_, nomesCanais_, filmes_;
    std::mt19937 acaso_;
};

// Where the memory is, as the probe tells it ("memoria"): the heap's blocks
// in use, what the heap holds free, the decoded images, the players alive.
struct Memoria {
    double heapMb = -1;
    double livreMb = -1;
    double imagensMb = -1;
    int imagens = -1;
    int leitores = -1;
};

Memoria lerMemoria(Sonda& sonda) {
    Memoria m;
    const QStringList v = sonda.texto(QStringLiteral("memoria")).split(QLatin1Char(' '));
    if (v.size() < 5) return m;
    m.heapMb = v[0].toDouble() / 1024;
    m.livreMb = v[1].toDouble() / 1024;
    m.imagensMb = v[2].toDouble() / 1024;
    m.imagens = v[3].toInt();
    m.leitores = v[4].toInt();
    return m;
}

struct Amostra {
    double minutos;
    Processo p;
    double sondaMs;
    Memoria m;
};

// What a figure is judged by against the limit: its drift, the mean of the
// last quarter of the samples over that of the first, or nothing (the
// figures that only say where the resident size goes). A leak is what goes
// up and stays up: at 0.4 MB a minute, some 8 % of the resident size between
// the quarters of an hour's run; a thread or a descriptor left behind every
// ten minutes, some 10 % of either count. A single reading moves more than
// that without any leak: the resident size by some megabytes with the moment
// of the stage player's start it lands on, a count of some twenty by one
// with a connection or a worker of the player's that is about to go.
enum class Juizo { Deriva, Nenhum };

// First, last, lowest, highest after the warm-up, the spread (highest minus
// lowest) over the first, and the drift.
template <typename F>
bool resumir(const char* nome, const char* unidade, const QList<Amostra>& a, F valor, Juizo juizo) {
    if (a.isEmpty()) return true;
    double menor = valor(a.first()), maior = menor;
    for (const Amostra& x : a) {
        menor = std::min(menor, valor(x));
        maior = std::max(maior, valor(x));
    }
    const double primeiro = valor(a.first());
    const double dispersao = primeiro > 0 ? (maior - menor) / primeiro * 100 : 0;
    const qsizetype quarto = std::max<qsizetype>(1, a.size() / 4);
    double inicio = 0, fim = 0;
    for (qsizetype i = 0; i < quarto; ++i) {
        inicio += valor(a[i]) / double(quarto);
        fim += valor(a[a.size() - 1 - i]) / double(quarto);
    }
    const double deriva = inicio > 0 ? (fim - inicio) / inicio * 100 : 0;
    const bool bom = juizo == Juizo::Nenhum || std::abs(deriva) <= kLimiteDeriva;
    const char* veredicto = "";
    if (juizo != Juizo::Nenhum) veredicto = bom ? "ok" : "OVER 5 %";
    std::printf("  %-8s first %8.1f  last %8.1f  min %8.1f  max %8.1f %-3s  spread %5.1f %%  drift %+5.1f %%  %s\n",
                nome, primeiro, valor(a.last()), menor, maior, unidade, dispersao, deriva, veredicto);
    return bom;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    double minutos = 60;
    int amostraS = 60;
    quint32 semente = 20261216;
    double aquecimentoMin = -1;
    const QStringList args = aplicacao.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--minutos")) minutos = std::max(1.0, args[i + 1].toDouble());
        else if (args[i] == QLatin1String("--amostra")) amostraS = std::max(5, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--semente")) semente = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--aquecimento")) aquecimentoMin = std::max(0.0, args[i + 1].toDouble());
    }
    if (aquecimentoMin < 0) aquecimentoMin = std::min(minutos / 2, std::max(minutos / 10, 5.0));

    sim::Simulador simulador;
    if (!simulador.iniciar()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    // Small pictures keep the decoding cheap; kept next to the build for the next run.
    const QString pastaMedia =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../media-resistencia"));
    if (!simulador.ativarMedia(
            pastaMedia,
            {.segundosCiclo = 4, .segundosSegmento = 2, .segundosFilme = 60, .largura = 320, .altura = 180})) {
        std::fprintf(stderr, "the media did not start: %s\n", qPrintable(simulador.erro()));
        return 1;
    }
    simulador.servico().adicionarConta(QStringLiteral("demo"), QStringLiteral("velora"), QStringLiteral("Conta Demo"));
    simulador.servico().registarDispositivo(kSn, QStringLiteral("demo"));

    QStringList canais, nomesCanais, nomesFilmes;
    for (const auto& c : simulador.catalogo().canais()) {
        if (c.radio) continue;
        if (canais.size() < 5) canais << QString::number(c.id);
        nomesCanais << c.nome;
    }
    for (int id = 20001; !simulador.catalogo().titulo(QStringLiteral("movie"), id).isEmpty(); ++id)
        nomesFilmes << simulador.catalogo().titulo(QStringLiteral("movie"), id);
    nomesCanais = unicos(nomesCanais, 8);
    nomesFilmes = unicos(nomesFilmes, 8);
    if (canais.size() < 2 || nomesCanais.isEmpty() || nomesFilmes.isEmpty()) {
        std::fprintf(stderr, "the catalogue has too little to drive the app\n");
        return 1;
    }

    QTemporaryDir casa;
    const std::optional<QString> caFicheiro = bench::casaComSessao(casa.path(), kSn, simulador);
    if (!caFicheiro) return 1;
    const QString ca = *caFicheiro;

    const QString nomeSonda = QStringLiteral("velora-resistencia-%1").arg(QCoreApplication::applicationPid());
    const QString registoApp = QDir::temp().filePath(nomeSonda + QStringLiteral(".log"));
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), casa.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("VELORA_TEST_GATEWAY_URL"), simulador.urlBase());
    env.insert(QStringLiteral("VELORA_TEST_CA_FILE"), ca);
    env.insert(QStringLiteral("VELORA_TEST_SONDA"), nomeSonda);
    env.insert(QStringLiteral("VELORA_TEST_PERIODO_BATIDA_MS"), QStringLiteral("2000"));
    env.insert(QStringLiteral("VELORA_TEST_PERIODO_DESPORTO_MS"), QStringLiteral("3000"));
    env.insert(QStringLiteral("VELORA_TEST_MINUTO_MS"), QStringLiteral("5000"));
    app.setProcessEnvironment(env);
    app.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Velora")));
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(registoApp);
    app.start();
    if (!app.waitForStarted(10000)) {
        std::fprintf(stderr, "bin/Velora did not start\n");
        return 1;
    }
    const qint64 pid = app.processId();

    Sonda sonda(app);
    if (!sonda.ligar(nomeSonda) || !sonda.esperar(QStringLiteral("pagina"), QStringLiteral("home"), 60000)) {
        std::fprintf(stderr, "the app never showed its home page (its log: %s)\n", qPrintable(registoApp));
        return 1;
    }
    Condutor condutor(sonda, canais, nomesCanais, nomesFilmes, semente);
    Avarias avarias(simulador);
    std::mt19937 acasoAvarias(semente ^ 0x5eed);

    std::printf("resistencia: %.0f minutes, a sample every %d s, seed %u, warm-up %.1f min; app pid %lld, log %s\n",
                minutos, amostraS, semente, aquecimentoMin, pid, qPrintable(registoApp));
    std::printf("%7s %8s %7s %6s %6s %4s %3s %7s %6s %5s %9s %7s %6s %6s\n", "min", "RSS MB", "heap", "free", "images",
                "(n)", "pl", "threads", "(pool)", "fds", "probe ms", "actions", "failed", "faults");
    std::fflush(stdout);

    QList<Amostra> amostras;
    int avariasFeitas = 0;
    bool avariaAtiva = false;
    const double inicio = bench::monotonicoMs();
    const double fim = inicio + minutos * 60000;
    double proximaAmostra = inicio;
    double proximaAvaria = inicio + 20000;
    double fimAvaria = 0;
    bool viva = true;
    QString estado;
    for (;;) {
        const double agora = bench::monotonicoMs();
        if (app.state() == QProcess::NotRunning || sonda.perdida()) {
            viva = false;
            break;
        }
        if (avariaAtiva && agora >= fimAvaria) {
            avarias.limpar();
            avariaAtiva = false;
        }
        if (agora >= proximaAmostra || agora >= fim) {
            if (avariaAtiva) {
                avarias.limpar();
                avariaAtiva = false;
            }
            if (!condutor.repouso())
                estado = QStringLiteral("  (not at rest: the home page or the stage did not come)");
            pausa(2000);  // the stage's player starts
            const Processo p = emRepouso(pid, 5);
            avarias.recolherCaminhos();
            double ms = -1;
            const bool respondeu = sonda.pedir(QStringLiteral("pagina"), &ms).has_value();
            const Amostra a{(bench::monotonicoMs() - inicio) / 60000, p, respondeu ? ms : -1, lerMemoria(sonda)};
            amostras << a;
            std::printf("%7.1f %8.1f %7.1f %6.1f %6.1f %4d %3d %7d %6d %5d %9.1f %7d %6d %6d%s\n", a.minutos,
                        double(a.p.rssKb) / 1024, a.m.heapMb, a.m.livreMb, a.m.imagensMb, a.m.imagens, a.m.leitores,
                        a.p.fios, a.p.fiosDePiscina, a.p.descritores, a.sondaMs, condutor.acoes, condutor.falhadas,
                        avariasFeitas, qPrintable(estado));
            std::fflush(stdout);
            estado.clear();
            if (agora >= fim) break;
            proximaAmostra += amostraS * 1000.0;
            continue;
        }
        if (!avariaAtiva && agora >= proximaAvaria) {
            const QString nome = avarias.comecar(avariasFeitas++);
            avariaAtiva = true;
            const int duracao = 5000 + int(acasoAvarias() % 6000);
            fimAvaria = agora + duracao;
            proximaAvaria = agora + 25000 + double(acasoAvarias() % 20000);
            std::printf("  fault %d: %s for %.1f s\n", avariasFeitas, qPrintable(nome), duracao / 1000.0);
            std::fflush(stdout);
        }
        condutor.passo();
    }
    avarias.limpar();
    const bool correndo = app.state() != QProcess::NotRunning;
    if (!correndo) viva = false;

    std::printf("\nsummary after the warm-up (%.1f min):\n", aquecimentoMin);
    QList<Amostra> depois;
    for (const Amostra& a : amostras)
        if (a.minutos >= aquecimentoMin) depois << a;
    bool plano = true;
    if (depois.size() < 2) {
        std::printf("  too few samples after the warm-up (%lld)\n", qlonglong(depois.size()));
        plano = false;
    } else {
        plano &= resumir(
            "RSS", "MB", depois, [](const Amostra& a) { return double(a.p.rssKb) / 1024; }, Juizo::Deriva);
        // Told, not judged: they say where a change of the resident size comes from.
        resumir(
            "heap", "MB", depois, [](const Amostra& a) { return a.m.heapMb; }, Juizo::Nenhum);
        resumir(
            "free", "MB", depois, [](const Amostra& a) { return a.m.livreMb; }, Juizo::Nenhum);
        plano &= resumir(
            "threads", "", depois, [](const Amostra& a) { return double(a.p.fiosProprios()); }, Juizo::Deriva);
        int piscina = 0, todos = 0;
        for (const Amostra& a : depois) {
            piscina = std::max(piscina, a.p.fiosDePiscina);
            todos = std::max(todos, a.p.fios);
        }
        std::printf(
            "           (without idle pool workers, which end after 30 s; with them at most %d, of which "
            "workers at most %d)\n",
            todos, piscina);
        plano &= resumir(
            "fds", "", depois, [](const Amostra& a) { return double(a.p.descritoresProprios()); }, Juizo::Deriva);
        int descritores = 0;
        for (const Amostra& a : depois) descritores = std::max(descritores, a.p.descritores);
        std::printf("           (without the idle pool workers' own; with them at most %d)\n", descritores);
        double pior = 0;
        for (const Amostra& a : depois) pior = std::max(pior, a.sondaMs);
        std::printf("  probe round trip: worst %.1f ms\n", pior);
    }
    std::printf("  hangs (no probe answer within %d ms): %d\n", kLimiteRespostaMs, sonda.pendurados);
    std::printf("  actions done %d, not finished %d; faults injected %d\n", condutor.acoes, condutor.falhadas,
                avariasFeitas);
    std::printf("  app alive at the end: %s\n", viva ? "yes" : "NO");
    if (!correndo)
        std::printf("  the app's exit: %s, code %d (its log: %s)\n",
                    app.exitStatus() == QProcess::CrashExit ? "crashed" : "exited", app.exitCode(),
                    qPrintable(registoApp));
    else if (!viva)
        std::printf("  the app runs but stopped answering the probe (its log: %s)\n", qPrintable(registoApp));

    if (app.state() != QProcess::NotRunning) {
        app.terminate();
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    const bool bom = viva && sonda.pendurados == 0 && plano;
    std::printf("%s\n", bom ? "PASS" : "FAIL");
    return bom ? 0 : 1;
}
