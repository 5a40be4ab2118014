#pragma once
// The local gateway simulator: an HTTPS server on 127.0.0.1 that answers the
// app's gateway requests the way the service does, checking every request's
// gateway key, signature and session token.
//
// In a test:
//   velora::sim::Simulador sim;                 // key and secret of the build settings
//   QVERIFY(sim.iniciar());                     // random port on 127.0.0.1
//   sim.servico().adicionarConta("ana", "pw", "Ana");
//   const QString token = sim.servico().registarDispositivo("MAC-0A1B-2C3D-4E5F", "ana");
//   QSslConfiguration tls = request.sslConfiguration();
//   tls.addCaCertificates(QSslCertificate::fromData(sim.caPem()));   // trust its CA
//   request.setSslConfiguration(tls);
//   request.setUrl(QUrl(sim.urlBase() + "/api/v1/heartbeat"));
//
// Scripting: a scripted answer replaces the normal one for a path (the path
// without query, as it arrives). By default the path's checks run first (for a
// path the gateway does not have, the key check); Resposta::verificar = false
// skips them. A scripted function sees each request and gives an answer, or none
// to let the normal one through. Functions run on the server's threads.
//
//   sim.roteiro("/api/v1/xt", {.status = 500});
//   sim.roteiro("/api/v1/pc/hello", {.corpo = "{}", .atrasoMs = 200});
//   sim.roteiro("/api/v1/pc/hello", {.nuncaResponder = true});      // held until parar()
//   sim.roteiro("/api/v1/pc/hello", [](const Pedido& p) -> std::optional<Resposta> {
//       if (p.parametro("device_id") == "MAC-0000-0000-0001") return Resposta{.status = 404};
//       return std::nullopt;
//   });
//
// registo() lists every request received (also refused ones), oldest first.
// parar() and the destructor return promptly even with requests held open.
//
// The catalogue proxy ("/api/v1/xt", "/api/v1/stream") serves a generated
// catalogue (see catalogo.h), made when iniciar() runs, with the clock as it is
// then; a panel's own answer can replace an action's:
//   sim.catalogo().carregarResposta("get_series_info", ".../get_series_info.czz-xctv.json");
//
// Media: the catalogue's playable addresses answer with real streams once media
// are active (generated with ffmpeg on the first run, see media.h):
//   QVERIFY(sim.ativarMedia(pasta.path(), {.segundosCiclo = 2, .segundosSegmento = 1,
//                                          .segundosFilme = 2, .largura = 160, .altura = 88}));
//   const QString url = sim.urlMedia(ExemploMedia::FilmeFaixas);
// Media requests skip the gateway checks; scripted answers still apply to them.
//
// Images: the catalogue's pictures ("stream_icon", covers, backdrops, stills)
// are drawn and served at "/img/..." without gateway checks (see imagens.h),
// media active or not; scripted answers still apply. A second listener on its
// own port, urlImagensNaoConfiavel(), serves the same images with a self-signed
// certificate that is not the simulator's CA's; a few channels' logos are
// listed there.
//   const QString logo = sim.urlImagem(ExemploImagem::LogoTransparente);
//
// The VPN allocation service ("/api/v1/vpn/alloc" at urlAlocacaoVpn(), no
// gateway checks) gives working WireGuard configurations whose tunnel ends in
// an exit this simulator runs; requests that came through it are marked
// Pedido::peloTunel in the log (see tunel.h):
//   sim.servico().definirVpn("ana", true, SaidaTunel::kVoucherValido, "always");
//
// caPem() is known once iniciar() has run; with a state folder it is also the
// file "<pastaEstado>/ca.pem".
//
// Awkward texts: Escala::nomesDificeis names everything with scripts and
// symbols beyond the interface font; Opcoes::marcacao puts markup whose
// pictures point at a watched host in every text the app shows:
//   Simulador sim({.marcacao = true});
//   ... the app shows every screen ...
//   QVERIFY(sim.pedidosVigiados().isEmpty());

#include "atualizacao.h"
#include "catalogo.h"
#include "desporto.h"
#include "imagens.h"
#include "media.h"
#include "pedido.h"
#include "servico.h"
#include "tunel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velora::sim {

using TratadorRoteiro = std::function<std::optional<Resposta>(const Pedido&)>;

class Simulador {
public:
    struct Opcoes {
        QString chave;             // expected "X-Api-Key"; empty: the build settings' gateway key
        QString segredo;           // signing secret; empty: the build settings' secret
        QString pastaEstado;       // CA ("ca.pem", "ca-key.pem") and registry live here; empty: all in memory
        quint16 porta = 0;         // 0: a free port
        bool demo = false;         // seed the demo account "demo" / "velora"
        qint64 toleranciaS = 300;  // how far "X-VL-Ts" may be from the clock
        Escala escala;             // size of the generated catalogue
        QString baseMedia;         // scheme and host of playable addresses; empty: urlBase()
        CenarioDesporto desporto = CenarioDesporto::Normal;  // what "/api/v1/sports" answers
        // Told of every request and the status it got, on the server's threads.
        std::function<void(const Pedido&, int status)> observador;
        // Markup in every text the app shows (see marcacao.h), its pictures at a
        // watched host of plain HTTP on 127.0.0.1 (urlMarcacao()) that answers
        // 404 and keeps what reaches it (pedidosVigiados()).
        bool marcacao = false;
        // Told of every request that reaches the watched host, on its threads.
        std::function<void(const Pedido&)> vigiado;
    };

    Simulador();
    explicit Simulador(Opcoes opcoes);
    ~Simulador();
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

    // Starts serving; false (see erro()) when the CA or the port fails.
    [[nodiscard]] bool iniciar();
    void parar();
    [[nodiscard]] QString erro() const;

    [[nodiscard]] quint16 porta() const;
    [[nodiscard]] QString urlBase() const;  // "https://127.0.0.1:<porta>"
    // The image host with the untrusted certificate, "https://127.0.0.1:<its port>".
    [[nodiscard]] QString urlImagensNaoConfiavel() const;
    [[nodiscard]] QByteArray caPem() const;
    [[nodiscard]] QString chave() const;
    [[nodiscard]] QString segredo() const;

    void roteiro(const QString& caminho, Resposta resposta);
    void roteiro(const QString& caminho, TratadorRoteiro tratador, bool verificar = true);
    void limparRoteiros();

    [[nodiscard]] QList<Pedido> registo() const;
    void limparRegisto();

    // Seconds since 1970-01-01 UTC, for the signature window and session expiry.
    void definirRelogio(std::function<qint64()> relogio);

    [[nodiscard]] Servico& servico();
    // The VPN allocation service and its tunnel's exit.
    [[nodiscard]] SaidaTunel& tunel();
    // Base URL of the allocation service (today this same host).
    [[nodiscard]] QString urlAlocacaoVpn() const;
    // Generated when the simulator starts (added dates and guides follow the clock).
    [[nodiscard]] Catalogo& catalogo();
    // The update offer and its installers (see atualizacao.h): nothing offered
    // until a test or the demo chooses an offer.
    [[nodiscard]] Atualizacoes& atualizacoes();

    // Generates (when missing) and serves the media under pasta; an empty pasta
    // uses "<pastaEstado>/media", or a temporary folder without a state folder.
    // Blocks while generating; false (see erro()) when it fails.
    [[nodiscard]] bool ativarMedia(const QString& pasta = {}, OpcoesMedia opcoes = {});
    // Address of an example stream (the media base, or urlBase(), and its path).
    [[nodiscard]] QString urlMedia(ExemploMedia exemplo) const;
    [[nodiscard]] const Media* media() const;  // none until ativarMedia() succeeded

    // With Opcoes::marcacao: an address on the watched host, and every request
    // that reached it (any path), oldest first. Empty without it.
    [[nodiscard]] QString urlMarcacao(const QString& caminho = QStringLiteral("/marcacao.png")) const;
    [[nodiscard]] QList<Pedido> pedidosVigiados() const;

    // Address of an example image (the media base, or urlBase(), and its path;
    // the untrusted host for ExemploImagem::NaoConfiavel).
    [[nodiscard]] QString urlImagem(ExemploImagem exemplo) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velora::sim
