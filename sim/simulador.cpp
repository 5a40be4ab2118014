/*
 * Runs up to three HTTP listeners on the loopback address and passes each request to the main and
 * image hosts through one path: convert it to a Pedido, log it, choose an answer, optionally add
 * markup, then write it. Starting binds the ports first, builds the catalogue from the addresses
 * they give, and only then accepts requests on those two hosts. Server threads share the script
 * table, the log and the stop flag under one mutex. Stopping sets the flags and wakes waiting
 * handlers before it joins the threads, so held or endless answers cannot block it.
 */
#include "simulador.h"

#include "assinatura.h"
#include "atualizacao.h"
#include "certificados.h"
#include "imagens.h"
#include "marca.h"
#include "marcacao.h"
#include "rotas.h"
#include "tunel.h"

#include "velora/build_settings.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <algorithm>

namespace velora::sim {

namespace {

// Enough workers for the app's parallel requests plus held ("never answer") ones.
constexpr size_t kFios = 32;
// The untrusted image host only ever sees a few logos at a time.
constexpr size_t kFiosNaoConfiavel = 4;
// Bodies above this size are streamed as they are, without compression.
constexpr qsizetype kCorpoGrande = 256 * 1024;

// Headers that the HTTP library adds to the request for its own use.
bool cabecalhoDaBiblioteca(const std::string& nome) {
    return nome == "REMOTE_ADDR" || nome == "REMOTE_PORT" || nome == "LOCAL_ADDR" || nome == "LOCAL_PORT";
}

// Works on the raw request target, not the library's decoded path, so percent escapes survive:
// "/a%20b?x=1#f" gives caminho "/a%20b" and query "x=1". Scripts and routes are therefore matched
// against the escaped form.
Pedido pedidoDe(const httplib::Request& req) {
    Pedido p;
    p.metodo = QString::fromStdString(req.method);
    QByteArray alvo = QByteArray::fromStdString(req.target);
    // The fragment goes first, so that a '?' inside it is not taken for the start of the query.
    if (const qsizetype cardinal = alvo.indexOf('#'); cardinal >= 0) alvo.truncate(cardinal);
    const qsizetype interrogacao = alvo.indexOf('?');
    p.caminho = QString::fromUtf8(interrogacao < 0 ? alvo : alvo.left(interrogacao));
    if (interrogacao >= 0) p.query = QString::fromUtf8(alvo.mid(interrogacao + 1));
    for (const auto& [nome, valor] : req.headers)
        if (!cabecalhoDaBiblioteca(nome))
            p.cabecalhos.append({QString::fromStdString(nome), QString::fromStdString(valor)});
    p.corpo = QByteArray::fromStdString(req.body);
    p.origem = QString::fromStdString(req.remote_addr);
    // A request counts as tunnelled purely by its source address, so the tunnel's exit must
    // connect from kOrigem.
    p.peloTunel = p.origem == SaidaTunel::kOrigem;
    return p;
}

using Tratador = std::function<void(const httplib::Request&, httplib::Response&)>;

// One listener on 127.0.0.1 (HTTPS, or plain HTTP for the watched host) and
// the thread of its accept loop.
struct Escuta {
    // Null until configurar() succeeds and again after parar(); iniciar() and parar() use this to
    // tell whether there is anything to start or stop.
    std::unique_ptr<httplib::Server> servidor;
    std::thread fio;
    // True from just before the thread is created until its accept loop returns, which lets
    // parar() tell a loop that has not begun from one that has already ended.
    std::atomic<bool> aEscutar{false};
    // Keeps its value after parar(), so a restart can ask for the same port again.
    int porta = 0;

    // Listens on porta (0: a free one) with the certificate; false when it cannot.
    bool preparar(const CertificadoServidor& cert, quint16 pedida, size_t fios, const Tratador& tratar) {
        auto s = std::make_unique<httplib::SSLServer>(cert.cert.get(), cert.chave.get());
        if (!s->is_valid()) return false;
        return configurar(std::move(s), pedida, fios, tratar);
    }
    // The same in plain HTTP.
    bool prepararSemTls(quint16 pedida, size_t fios, const Tratador& tratar) {
        return configurar(std::make_unique<httplib::Server>(), pedida, fios, tratar);
    }

    // Binds the port but accepts nothing until comecar(), which gives iniciar() time to use the
    // port number before a request can arrive. servidor and porta change only on success, so a
    // failed attempt can be followed by another.
    bool configurar(std::unique_ptr<httplib::Server> s, quint16 pedida, size_t fios, const Tratador& tratar) {
        // The library takes ownership of the pool. A handler that waits keeps its worker for that
        // whole time, so fios limits how many connections are served at once.
        s->new_task_queue = [fios] { return new httplib::ThreadPool(fios); };
        // An idle connection also occupies a worker; one second frees it soon and keeps stopping
        // quick.
        s->set_keep_alive_timeout(1);
        s->set_tcp_nodelay(true);  // headers and body go as separate writes; no 40 ms wait between them
        // In this regex dialect '.' does not match line breaks, so the class [\s\S] is needed to
        // catch a path with an escaped newline too.
        const char* tudo = R"([\s\S]*)";
        s->Get(tudo, tratar);
        s->Post(tudo, tratar);
        s->Put(tudo, tratar);
        s->Patch(tudo, tratar);
        s->Delete(tudo, tratar);
        s->Options(tudo, tratar);
        // The two bind calls report differently, one with a bool and the other with a port or a
        // negative number. Both become a port or -1: asking for 8443 gives 8443 or -1, asking for
        // 0 gives the port the system chose.
        const int p = pedida ? (s->bind_to_port("127.0.0.1", pedida) ? pedida : -1) : s->bind_to_any_port("127.0.0.1");
        if (p <= 0) return false;
        porta = p;
        servidor = std::move(s);
        return true;
    }

    void comecar() {
        // Set before the thread exists, so a parar() that follows at once still waits for the loop
        // to run before it calls stop().
        aEscutar = true;
        fio = std::thread([this, srv = servidor.get()] {
            srv->listen_after_bind();
            // If the loop ends by itself, this releases the wait in parar(), which would otherwise
            // spin forever.
            aEscutar = false;
        });
    }

    // Does nothing on a listener that is not prepared, so it can be called repeatedly. The thread
    // uses a plain pointer to the server, so it must be joined before the server is destroyed.
    void parar() {
        if (!servidor) return;
        if (fio.joinable()) {
            // stop() only acts once the accept loop runs; wait for it to start.
            while (aEscutar && !servidor->is_running()) std::this_thread::yield();
            servidor->stop();
            fio.join();
        }
        servidor.reset();
    }
};

}  // namespace

struct Simulador::Impl {
    // A scripted answer for one path; verificar says whether the path's checks run before the
    // function is called.
    struct Roteiro {
        TratadorRoteiro tratador;
        bool verificar = true;
    };

    // Declaration order matters from here on: servico is built from opcoes, and rotas and imagens
    // are built from servico and catalogo, so those must come first.
    Opcoes opcoes;
    Servico servico;
    Catalogo catalogo;
    Rotas rotas{servico, catalogo};
    Imagens imagens{catalogo};
    SaidaTunel tunel;
    Atualizacoes atualizacoes;
    Autoridade ca;
    QString erro;

    Escuta principal;
    // The image host with a certificate of its own that no client trusts.
    Escuta naoConfiavel;
    // The host the markup's pictures point at (Opcoes::marcacao).
    Escuta vigia;
    // Requests that reached the watched host, kept apart from registo and guarded by the same
    // mutex m.
    QList<Pedido> vigiados;

    // Guards parando, roteiros, registo and vigiados, and is the mutex that waits on paragem use.
    // Callbacks from outside are called without it, so they may call back into the simulator.
    mutable std::mutex m;
    std::condition_variable paragem;
    bool parando = false;
    std::atomic<bool> aParar{false};  // parando, for bodies being generated
    QHash<QString, Roteiro> roteiros;
    QList<Pedido> registo;
    // Deletes its folder when destroyed, so it lives as long as Impl. Being declared before media,
    // it is destroyed after it.
    std::unique_ptr<QTemporaryDir> pastaTemporaria;
    std::unique_ptr<Media> media;  // set once, before or while serving
    // What request threads read instead of media; it is set only once the media are fully
    // prepared.
    std::atomic<Media*> mediaAtiva{nullptr};

    // Routes are registered once, here, and stay through any number of stops and starts.
    explicit Impl(Opcoes o) : opcoes(std::move(o)), servico(opcoes.pastaEstado) {
        if (opcoes.chave.isEmpty()) opcoes.chave = QString::fromUtf8(config::gatewayKey);
        if (opcoes.segredo.isEmpty()) opcoes.segredo = QString::fromUtf8(config::signingSecret);
        if (opcoes.demo)
            servico.adicionarConta(QStringLiteral("demo"), QStringLiteral("velora"), QStringLiteral("Conta Demo"));
        if (opcoes.demo) Marca::adicionarConta(servico);
        Desporto::registar(rotas, servico, opcoes.desporto);
        Marca::registar(rotas);
        SaidaTunel::registar(rotas, tunel, servico);
        // The port is still 0 at this point, so the base address is given as a function that reads
        // it when called.
        atualizacoes.registar(rotas, [this] { return QStringLiteral("https://127.0.0.1:%1").arg(principal.porta); });
    }

    // The checks of the header set; an error answer when one fails.
    std::optional<Resposta> verificar(const Pedido& p, ConjuntoCabecalhos conjunto,
                                      std::optional<Servico::Sessao>& sessao) const {
        // Checks go from general to specific: no key gives 401, a wrong key 403, and only then is
        // the signature or session looked at. Under Chave the key alone is enough. sessao is
        // filled only for the Sessao set.
        if (conjunto == ConjuntoCabecalhos::Nenhum) return std::nullopt;
        const QString chave = p.cabecalho(QStringLiteral("X-Api-Key"));
        if (chave.isEmpty()) return Resposta::erro(401, QStringLiteral("missing api key"));
        if (chave != opcoes.chave) return Resposta::erro(403, QStringLiteral("invalid api key"));
        if (conjunto == ConjuntoCabecalhos::ChaveAssinada) {
            // An empty string means the signature passed; otherwise the text becomes the message
            // of the 401. The time comes from the service's clock, not directly from the system.
            const QString falha = verificarAssinatura(p, opcoes.segredo.toUtf8(), servico.agora(), opcoes.toleranciaS);
            if (!falha.isEmpty()) return Resposta::erro(401, falha);
        } else if (conjunto == ConjuntoCabecalhos::Sessao) {
            const QString autorizacao = p.cabecalho(QStringLiteral("Authorization"));
            const QLatin1String prefixo("Bearer ");
            // The prefix is matched with exact case. A missing or different prefix leaves sessao
            // empty and ends in the same 401 as an unknown token.
            if (autorizacao.startsWith(prefixo)) sessao = servico.sessaoDoToken(autorizacao.mid(prefixo.size()));
            if (!sessao) return Resposta::erro(401, QStringLiteral("invalid session token"));
        }
        return std::nullopt;
    }

    // soImagens: the request came to the untrusted image host, which has nothing else.
    Resposta responder(const Pedido& p, bool soImagens) {
        std::optional<Roteiro> roteiro;
        {
            // The script is copied out under the lock and run after it is released, so a slow
            // function does not block other requests and a function may itself call roteiro() or
            // limparRoteiros().
            std::lock_guard l(m);
            registo.append(p);
            if (const auto it = roteiros.constFind(p.caminho); it != roteiros.cend()) roteiro = *it;
        }
        // Comes before scripts are considered, so a script for a path that is not an image has no
        // effect on this host.
        if (soImagens && !Imagens::caminhoDeImagem(p.caminho)) {
            Resposta r;
            r.status = 404;
            r.tipo = "text/plain; charset=utf-8";
            r.corpo = "404 Not Found\n";
            return r;
        }
        // Players and image loaders send no gateway key; panels' stream and image paths answer without one.
        if (!roteiro && Imagens::caminhoDeImagem(p.caminho)) return imagens.responder(p);
        // Until media are active the pointer is null and these paths go on to the route table like
        // any others.
        if (Media* md = mediaAtiva.load(); md && !roteiro && Media::caminhoDeMedia(p.caminho)) return md->responder(p);
        const Rota* rota = rotas.procurar(p.caminho);
        // An unknown path still needs the key: without one it gets 401, and only with the right
        // one the 404 below.
        const ConjuntoCabecalhos conjunto = rota ? rota->cabecalhos : ConjuntoCabecalhos::Chave;
        std::optional<Servico::Sessao> sessao;
        bool verificado = false;
        if (roteiro) {
            if (roteiro->verificar) {
                if (auto falha = verificar(p, conjunto, sessao)) return *falha;
                verificado = true;
            }
            // A function that gives no answer falls through to the normal route.
            if (auto r = roteiro->tratador(p)) return *r;
        }
        // Skipped when the script branch has already checked. A script with verificar false that
        // gave no answer is checked here, so the normal answer never goes out unchecked.
        if (!verificado)
            if (auto falha = verificar(p, conjunto, sessao)) return *falha;
        if (!rota) return Resposta::erro(404, QStringLiteral("not found"));
        if (!rota->metodos.contains(p.metodo)) return Resposta::erro(405, QStringLiteral("method not allowed"));
        // The session pointer refers to a local and is valid only during this call; it is null for
        // routes that do not ask for a session.
        return rota->tratar(p, sessao ? &*sessao : nullptr);
    }

    // Waits first, then uses the first body source that is set, in the order of the branches
    // below. Content providers run after this function has returned, so they capture copies or
    // shared pointers, never references to r.
    void escrever(const Resposta& r, httplib::Response& res) {
        bool interrompido = false;
        // The wait holds this worker but not the mutex. If parar() cuts a plain delay short, the
        // answer is still sent; only a nuncaResponder request is dropped.
        if (r.atrasoMs > 0 || r.nuncaResponder) {
            std::unique_lock l(m);
            if (r.nuncaResponder) paragem.wait(l, [&] { return parando; });
            else paragem.wait_for(l, std::chrono::milliseconds(r.atrasoMs), [&] { return parando; });
            interrompido = r.nuncaResponder;
        }
        if (interrompido) {
            // Stopping: drop the connection after the status line instead of answering.
            res.status = 503;
            res.set_header("Connection", "close");
            res.set_content_provider(1, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = r.status;
        for (const auto& [nome, valor] : r.cabecalhos) res.set_header(nome.toStdString(), valor.toStdString());
        const std::string tipo = r.tipo.toStdString();
        if (r.parado) {
            // Sends the headers and then no body at all. It wakes at least every 250 ms to see
            // whether the client has gone, so an abandoned request gives its worker back.
            res.set_chunked_content_provider(tipo, [this](size_t, httplib::DataSink& sink) {
                std::unique_lock l(m);
                while (!parando) {
                    paragem.wait_for(l, std::chrono::milliseconds(250));
                    if (!sink.is_writable()) return false;
                }
                return false;
            });
        } else if (r.pecas) {
            const auto inicio = std::chrono::steady_clock::now();
            res.set_chunked_content_provider(
                tipo, [this, pecas = r.pecas, ritmo = r.bytesPorSegundo, avanco = r.avancoBytes, inicio](
                          size_t enviados, httplib::DataSink& sink) {
                    if (aParar) return false;
                    if (ritmo > 0) {
                        const double passados =
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
                        // Bytes sent beyond the allowed head start and what the rate permits so
                        // far. At 1,000,000 bytes per second with a head start of 500,000, having
                        // sent 2,000,000 after one second is 500,000 too many: 500 ms of waiting,
                        // taken in steps of at most 200 ms.
                        const double adiantados = double(enviados) - double(avanco) - passados * ritmo;
                        if (adiantados > 0) {
                            // Ahead of the broadcast: wait (at most a moment, so stopping and gone clients are
                            // noticed).
                            std::unique_lock l(m);
                            paragem.wait_for(
                                l, std::chrono::milliseconds(qMin<qint64>(200, qint64(adiantados / ritmo * 1000) + 1)),
                                [&] { return parando; });
                            // Returning true without writing makes the library call again with the
                            // same offset, and the lead is then worked out afresh.
                            return !parando && sink.is_writable();
                        }
                    }
                    // Pieces are requested by byte offset, so the generator needs no position of
                    // its own. An empty piece ends the transfer by returning false.
                    const QByteArray peca = pecas(qint64(enviados));
                    return !peca.isEmpty() && sink.write(peca.constData(), size_t(peca.size()));
                });
        } else if (!r.ficheiro.isEmpty()) {
            escreverFicheiro(r, tipo, res);
        } else if (r.intervalos) {
            escreverIntervalo(r, tipo, res);
        } else if (r.corpoGerado > 0 || r.semFim) {
            // One block of the repeated pattern, sent again and again.
            const QByteArray padrao = r.corpo.isEmpty() ? QByteArray(" ") : r.corpo;
            // Holds a whole number of patterns, so blocks join without a seam: a 3-byte pattern is
            // repeated 21845 times, giving 65535 bytes. A pattern longer than 64 KiB is used once.
            auto bloco = std::make_shared<QByteArray>(padrao.repeated(qMax<qsizetype>(1, (64 * 1024) / padrao.size())));
            const size_t passo = size_t(padrao.size());
            if (r.semFim) {
                res.set_chunked_content_provider(tipo, [this, bloco](size_t, httplib::DataSink& sink) {
                    if (aParar) return false;
                    return sink.write(bloco->constData(), size_t(bloco->size()));
                });
            } else {
                res.set_content_provider(size_t(r.corpoGerado), tipo,
                                         [this, bloco, passo](size_t inicio, size_t tamanho, httplib::DataSink& sink) {
                                             if (aParar) return false;
                                             // Keeps the pattern in phase when a write starts in
                                             // the middle of it: with a 3-byte pattern, offset
                                             // 65537 starts at its third byte. The size is then
                                             // limited to what is left of the block and of the
                                             // body.
                                             const size_t desvio = inicio % passo;
                                             const size_t n = std::min(tamanho, size_t(bloco->size()) - desvio);
                                             return sink.write(bloco->constData() + desvio, n);
                                         });
            }
        } else if (r.corpo.size() > kCorpoGrande) {
            // A length-known provider is sent as it is; the library only compresses small bodies.
            auto corpo = std::make_shared<QByteArray>(r.corpo);
            res.set_content_provider(size_t(corpo->size()), tipo,
                                     [corpo](size_t inicio, size_t tamanho, httplib::DataSink& sink) {
                                         return sink.write(corpo->constData() + inicio, tamanho);
                                     });
        } else if (tipo.empty()) {
            // Sets the body directly because set_content() would add a Content-Type header, and
            // this answer is meant to have none.
            res.body.assign(r.corpo.constData(), size_t(r.corpo.size()));
        } else {
            res.set_content(r.corpo.constData(), size_t(r.corpo.size()), tipo.c_str());
        }
    }

    // A file from disk, read piece by piece as the client takes it.
    void escreverFicheiro(const Resposta& r, const std::string& tipo, httplib::Response& res) {
        // Shared because the provider must be copyable and QFile is not; the file closes when the
        // last copy of the provider goes.
        auto f = std::make_shared<QFile>(r.ficheiro);
        if (!f->open(QIODevice::ReadOnly)) {
            res.status = 500;
            return;
        }
        // Seeks to the given offset on each call, so it relies on no earlier read. No value means
        // stopping or a failed seek; an empty block means there was nothing more to read.
        const auto ler = [this, f](size_t inicio) -> std::optional<QByteArray> {
            if (aParar || !f->seek(qint64(inicio))) return std::nullopt;
            return f->read(256 * 1024);
        };
        if (r.semComprimento) {
            res.set_chunked_content_provider(tipo, [ler](size_t enviados, httplib::DataSink& sink) {
                const auto bloco = ler(enviados);
                if (!bloco) return false;
                if (bloco->isEmpty()) {
                    // With no length announced, done() is what tells the client that the body is
                    // complete.
                    sink.done();
                    return true;
                }
                return sink.write(bloco->constData(), size_t(bloco->size()));
            });
        } else {
            res.set_content_provider(size_t(f->size()), tipo, [ler](size_t inicio, size_t, httplib::DataSink& sink) {
                const auto bloco = ler(inicio);
                return bloco && !bloco->isEmpty() && sink.write(bloco->constData(), size_t(bloco->size()));
            });
        }
    }

    // A file body, whole or as a Range request asks for it: with the status
    // left unset the library answers 206 with Content-Range (or 416) itself.
    void escreverIntervalo(const Resposta& r, const std::string& tipo, httplib::Response& res) {
        // Replaces the status already set from r, so r.status does not reach the client for this
        // kind of body.
        res.status = -1;
        res.set_header("Accept-Ranges", "bytes");
        const QByteArray corpo = r.corpo;
        res.set_content_provider(size_t(corpo.size()), tipo,
                                 [this, corpo](size_t inicio, size_t tamanho, httplib::DataSink& sink) {
                                     if (aParar) return false;
                                     return sink.write(corpo.constData() + qint64(inicio), tamanho);
                                 });
    }

    // Returns true at once when already serving. A failure after the main port is bound resets the
    // servers prepared so far, so that a later call starts again instead of taking the simulator
    // for running.
    bool iniciar() {
        if (principal.servidor) return true;
        // A client that goes away mid-answer must not kill the process.
        if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) return false;
        // The authority is kept across restarts, so clients that trust caPem() still do; the
        // server certificates are made anew on each start.
        if (!ca.cert) {
            ca = carregarOuCriarAutoridade(opcoes.pastaEstado, &erro);
            if (!ca.cert) return false;
        }
        const CertificadoServidor cert = criarCertificadoServidor(ca);
        const CertificadoServidor autoassinado = criarCertificadoAutoassinado();
        if (!cert.cert || !autoassinado.cert) {
            erro = QStringLiteral("could not create the server certificates");
            return false;
        }
        const auto tratador = [this](bool soImagens) {
            return [this, soImagens](const httplib::Request& req, httplib::Response& res) {
                const Pedido p = pedidoDe(req);
                const Resposta r = comMarcacao(responder(p, soImagens));
                // Called before the answer is written, so ahead of any delay, and with status 0
                // for a request that will be held.
                if (opcoes.observador) opcoes.observador(p, r.nuncaResponder ? 0 : r.status);
                escrever(r, res);
            };
        };
        if (!principal.preparar(cert, opcoes.porta, kFios, tratador(false))) {
            erro = QStringLiteral("could not listen on 127.0.0.1:%1").arg(opcoes.porta);
            return false;
        }
        // The same port as before when it is free, so a restarted catalogue can stay as it is.
        const int portaAnterior = naoConfiavel.porta;
        // On the first start portaAnterior is 0, which already means any free port, so the second
        // attempt is made only when an earlier port could not be taken again.
        if (!naoConfiavel.preparar(autoassinado, quint16(portaAnterior), kFiosNaoConfiavel, tratador(true)) &&
            !(portaAnterior && naoConfiavel.preparar(autoassinado, 0, kFiosNaoConfiavel, tratador(true)))) {
            principal.servidor.reset();
            erro = QStringLiteral("could not listen on 127.0.0.1 for the untrusted image host");
            return false;
        }
        if (opcoes.marcacao && !vigia.servidor) {
            const auto vigiar = [this](const httplib::Request& req, httplib::Response& res) {
                const Pedido p = pedidoDe(req);
                {
                    std::lock_guard l(m);
                    vigiados.append(p);
                }
                // Called after the lock is released, so the callback may use pedidosVigiados().
                if (opcoes.vigiado) opcoes.vigiado(p);
                res.status = 404;
                res.set_content("404 Not Found\n", "text/plain; charset=utf-8");
            };
            if (!vigia.prepararSemTls(0, kFiosNaoConfiavel, vigiar)) {
                principal.servidor.reset();
                naoConfiavel.servidor.reset();
                erro = QStringLiteral("could not listen on 127.0.0.1 for the watched host");
                return false;
            }
            // Can start ahead of the others because its handler uses neither the catalogue nor the
            // stop flags.
            vigia.comecar();
        }
        {
            // Needed after an earlier parar(): with the flags still set, delays would end at once
            // and streamed bodies would break off.
            std::lock_guard l(m);
            parando = false;
        }
        aParar = false;
        // Before the first request: playable addresses and images need the ports.
        const QString base =
            opcoes.baseMedia.isEmpty() ? QStringLiteral("https://127.0.0.1:%1").arg(principal.porta) : opcoes.baseMedia;
        const QString baseNaoConfiavel = QStringLiteral("https://127.0.0.1:%1").arg(naoConfiavel.porta);
        // The catalogue contains absolute addresses, so it is made again when one of them changes.
        // With a fixed media base and the same image port, a restart keeps the catalogue and
        // whatever was changed in it.
        if (!catalogo.gerado() || catalogo.baseMedia() != base || naoConfiavel.porta != portaAnterior)
            catalogo.gerar(opcoes.escala, servico.agora(), base, baseNaoConfiavel);
        // The demo brand's logo lives on this host, known now.
        if (opcoes.demo) Marca::semear(servico, QStringLiteral("https://127.0.0.1:%1").arg(principal.porta));
        principal.comecar();
        naoConfiavel.comecar();
        return true;
    }

    void parar() {
        if (!principal.servidor) return;
        {
            // Changed under the mutex so that a handler between testing the flag and going to
            // sleep cannot miss the notification. This and the notification must precede the joins
            // below, which wait for those handlers.
            std::lock_guard l(m);
            parando = true;
        }
        aParar = true;
        paragem.notify_all();
        principal.parar();
        naoConfiavel.parar();
        vigia.parar();
    }

    QString urlMarcacao(const QString& caminho) const {
        return vigia.porta ? QStringLiteral("http://127.0.0.1:%1").arg(vigia.porta) + caminho : QString();
    }

    // A JSON answer with markup in its texts, when asked for.
    Resposta comMarcacao(Resposta r) const {
        // Applies to scripted JSON answers as well as normal ones; other types and bodies not held
        // in corpo pass unchanged.
        if (opcoes.marcacao && r.tipo.startsWith("application/json"))
            r.corpo = marcacao::aplicar(r.corpo, urlMarcacao(QStringLiteral("/marcacao.png")));
        return r;
    }
};

Simulador::Simulador() : Simulador(Opcoes{}) {}
Simulador::Simulador(Opcoes opcoes) : d(std::make_unique<Impl>(std::move(opcoes))) {}
Simulador::~Simulador() { parar(); }

bool Simulador::iniciar() { return d->iniciar(); }
void Simulador::parar() { d->parar(); }
QString Simulador::erro() const { return d->erro; }
// 0 until a start has bound the port; after parar() it still gives the last one.
quint16 Simulador::porta() const { return quint16(d->principal.porta); }
QString Simulador::urlBase() const { return QStringLiteral("https://127.0.0.1:%1").arg(d->principal.porta); }
QString Simulador::urlImagensNaoConfiavel() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(d->naoConfiavel.porta);
}
QByteArray Simulador::caPem() const { return d->ca.pem; }
QString Simulador::chave() const { return d->opcoes.chave; }
QString Simulador::segredo() const { return d->opcoes.segredo; }

void Simulador::roteiro(const QString& caminho, Resposta resposta) {
    // Read before resposta is moved into the function, which then gives a copy of the answer to
    // each request.
    const bool verificar = resposta.verificar;
    roteiro(
        caminho, [r = std::move(resposta)](const Pedido&) { return std::optional<Resposta>(r); }, verificar);
}

void Simulador::roteiro(const QString& caminho, TratadorRoteiro tratador, bool verificar) {
    std::lock_guard l(d->m);
    // Replaces an earlier script for the same path.
    d->roteiros.insert(caminho, {std::move(tratador), verificar});
}

// A request that has already copied its script still finishes with it.
void Simulador::limparRoteiros() {
    std::lock_guard l(d->m);
    d->roteiros.clear();
}

// The server's threads keep appending to the list: the caller gets a list of
// its own, copied under the lock, never one sharing the server's block. A
// shared block detached later by the caller (any non-const use) would read
// the elements while a server thread, seeing the count drop to one, moves
// them: Qt checks that count with a relaxed load, which orders nothing.
QList<Pedido> Simulador::registo() const {
    std::lock_guard l(d->m);
    return QList<Pedido>(d->registo.cbegin(), d->registo.cend());
}

void Simulador::limparRegisto() {
    std::lock_guard l(d->m);
    d->registo.clear();
}

bool Simulador::ativarMedia(const QString& pasta, OpcoesMedia opcoes) {
    // Once media are active, further calls succeed without looking at their arguments.
    if (d->mediaAtiva) return true;
    QString destino = pasta;
    if (destino.isEmpty() && !d->opcoes.pastaEstado.isEmpty())
        destino = QDir(d->opcoes.pastaEstado).filePath(QStringLiteral("media"));
    if (destino.isEmpty()) {
        d->pastaTemporaria = std::make_unique<QTemporaryDir>();
        destino = d->pastaTemporaria->path();
    }
    auto m = std::make_unique<Media>(std::move(opcoes));
    if (!m->preparar(destino)) {
        // The failed object is dropped and mediaAtiva stays null, so the call can be tried again.
        d->erro = m->erro();
        return false;
    }
    d->media = std::move(m);
    // Published last: requests may already be arriving, and they must not see media that are still
    // being prepared.
    d->mediaAtiva = d->media.get();
    return true;
}

QString Simulador::urlMedia(ExemploMedia exemplo) const {
    const QString base = d->opcoes.baseMedia.isEmpty() ? urlBase() : d->opcoes.baseMedia;
    return base + Media::caminho(exemplo);
}

const Media* Simulador::media() const { return d->mediaAtiva.load(); }

QString Simulador::urlImagem(ExemploImagem exemplo) const {
    // This host has its own port and certificate, so baseMedia does not apply to it.
    if (exemplo == ExemploImagem::NaoConfiavel) return urlImagensNaoConfiavel() + Imagens::caminho(exemplo);
    const QString base = d->opcoes.baseMedia.isEmpty() ? urlBase() : d->opcoes.baseMedia;
    return base + Imagens::caminho(exemplo);
}

QString Simulador::urlMarcacao(const QString& caminho) const { return d->urlMarcacao(caminho); }

QList<Pedido> Simulador::pedidosVigiados() const {
    std::lock_guard l(d->m);
    return QList<Pedido>(d->vigiados.cbegin(), d->vigiados.cend());  // as registo()
}

void Simulador::definirRelogio(std::function<qint64()> relogio) { d->servico.definirRelogio(std::move(relogio)); }

// These accessors return the live objects owned by Impl: they exist before iniciar(), stay through
// parar() and are valid as long as the Simulador.
Servico& Simulador::servico() { return d->servico; }
SaidaTunel& Simulador::tunel() { return d->tunel; }
QString Simulador::urlAlocacaoVpn() const { return urlBase(); }
Catalogo& Simulador::catalogo() { return d->catalogo; }
Atualizacoes& Simulador::atualizacoes() { return d->atualizacoes; }

}  // namespace velora::sim
