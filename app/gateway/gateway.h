#pragma once
// The client of the service's gateway. A class with process-wide state and
// operations only; never instantiated. Everything runs on the user-interface
// thread, so the state needs no lock.
//
// The operations live in files by topic, and each file keeps the state of its
// own topic to itself: pedido.cpp (header sets, signature, time-outs and
// bounds, the one request helper), gateway.cpp (build settings, catalogue
// proxy), serial.cpp (device serial and machine id), hello.cpp (panel hello),
// sessao_estado.cpp (token and account name), definicoes_vpn.cpp (the hello's
// tunnel settings), sessao.cpp (login, logout flag, heartbeat, release),
// catalogo.cpp (listings), guia.cpp (guide and the programme on air),
// detalhes.cpp (details), eventos.cpp (events), retoma.cpp (resume positions
// and the profile). What they hold is read here and written only by them.
#include "cache_agora.h"
#include "models/epg_entry.h"
#include "base/http.h"
#include "base/resultado.h"
#include "models/vod_info.h"
#include "models/xt_item.h"
#include "models/oferta_atualizacao.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace velora {

// Raised by the build-settings check; start-up stops on it.
class ErroEstado : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct DefinicoesVpn;

class Gateway {
public:
    Gateway() = delete;

    // Every request the app makes, for its time-out and the bound of its answer.
    enum class Operacao {
        Hello,
        Login,
        Heartbeat,
        Release,
        Xt,
        NowNext,
        DayEpg,
        CatchupUrl,
        VodInfo,
        SeriesInfo,
        Temporadas,
        Event,
        PerfilAtivo,
        RetomaDe,
        GuardarRetoma,
        CheckUpdate,
        Sports,
        VpnAlloc,
    };
    [[nodiscard]] static std::chrono::milliseconds prazo(Operacao op);
    // The most bytes its answer's body may have (http::Pedido::limite).
    [[nodiscard]] static qint64 limite(Operacao op);

    // ---- build settings -------------------------------------------------
    static void exigirSegredos();  // throws ErroEstado
    // The key and secret must not be placeholders, and the base URL must be a
    // real https address (a ".invalid" host is the release default).
    static void verificarSegredos(
        const QString& chave, const QString& segredo,
        const QString& url = QStringLiteral("https://gateway.velora.tv"));  // throws ErroEstado
    [[nodiscard]] static QString base();                                    // gateway base URL

    // ---- header sets ----------------------------------------------------
    [[nodiscard]] static http::Cabecalhos h();                      // session headers
    [[nodiscard]] static http::Cabecalhos assina(const QUrl& url);  // X-VL-Ts, X-VL-Sig
    [[nodiscard]] static http::Cabecalhos chaveAssinada(const QUrl& url);
    [[nodiscard]] static http::Cabecalhos soChave();
    [[nodiscard]] static QString assinatura(const QString& mensagem);  // lower-case hex HMAC-SHA-256
    // A value encoded for a URL. As a query component (form encoding): space
    // as "+", reserved characters percent-encoded. As a URI component: only
    // A-Z a-z 0-9 - _ . ! ~ * ' ( ) stay as they are, everything else is
    // percent-encoded (":" as %3A, space as %20).
    enum class Codificacao { Consulta, ComponenteUri };
    [[nodiscard]] static QByteArray componente(const QString& valor, Codificacao codificacao = Codificacao::Consulta);

    // ---- catalogue proxy ------------------------------------------------
    using Params = QList<QPair<QString, QString>>;
    // The list the catalogue proxy returns; any other JSON gives an empty list.
    // Fails with the exchange's failure (Rede, Prazo), Estado "HTTP <n>" for a
    // status other than 200, or Formato for a body that is not JSON.
    [[nodiscard]] static QCoro::Task<Resultado<QJsonArray>> xt(QString action, Params params = {});
    // Path and query of a catalogue proxy call.
    [[nodiscard]] static QByteArray caminhoXt(const QString& action, const Params& params);
    // The failure ("HTTP <n>") of an answer with a status other than 200.
    [[nodiscard]] static Falha falhaXt(int status);

    // ---- device serial and machine id -----------------------------------
    [[nodiscard]] static QCoro::Task<QString> deviceSn();
    [[nodiscard]] static std::optional<QString> snGuardado();
    static void gravarSn(const QString& serial);
    [[nodiscard]] static QString ficheiroSn();
    [[nodiscard]] static bool snValido(const QString& serial);
    [[nodiscard]] static QCoro::Task<QString> snDoHardware();
    [[nodiscard]] static QCoro::Task<QString> machineId();
    [[nodiscard]] static QString serialDeId(const QString& machineId);
    // The serial once known in this process.
    [[nodiscard]] static const std::optional<QString>& sn();

    // ---- panel hello ----------------------------------------------------
    // Succeeds when the device has a session. Fails with PrecisaLogin when it
    // must log in; Rede or Prazo ("Sem ligação ao painel (...)."), Estado ("O
    // painel respondeu N.") or Formato (an answer that is not an object, with
    // the same "Sem ligação" text) otherwise.
    static QCoro::Task<Resultado<void>> connect(bool silencioso = false);
    // The hello's "brand" member (nothing when the answer has none) goes to
    // this receiver, which the hello waits for before it goes on. The layer
    // above sets it; without one the member is dropped.
    using ReceptorMarca = std::function<QCoro::Task<>(std::optional<QJsonValue>)>;
    static void aoReceberMarca(ReceptorMarca receptor);
    // The tunnel settings of the last successful hello; VpnDoPainel signals
    // their change.
    [[nodiscard]] static const DefinicoesVpn& definicoesVpn();
    // A hello or login answer as read from its body: none when it is not a
    // JSON object. Login takes the token and name only.
    struct RespostaConta {
        QString token;
        QString nome;                     // "Velora" when absent or null
        std::optional<QJsonValue> marca;  // the "brand" member; none when the answer has none
        QJsonValue vpn;                   // the "vpn" member as given (undefined when absent)
    };
    [[nodiscard]] static std::optional<RespostaConta> lerConta(const QByteArray& corpo);

    // ---- login and session ----------------------------------------------
    // Failures as connect's; wrong credentials are Estado 401 with
    // "Utilizador ou password errados.".
    [[nodiscard]] static QCoro::Task<Resultado<void>> login(QString utilizador, QString password);
    [[nodiscard]] static bool forcedLogout();
    [[nodiscard]] static QString logoutFlag();
    static void setForcedLogout(bool ativo);
    [[nodiscard]] static QCoro::Task<bool> heartbeat(bool takeover = false);
    // A heartbeat answer: true only for an object whose "conflict" is the boolean true.
    [[nodiscard]] static bool lerConflito(const QByteArray& corpo);
    static QCoro::Task<> releaseSession();
    // Forgets the session token (the session was released at quit).
    static void largarSessao();
    // The session token and the account's name (Sessao follows their changes).
    [[nodiscard]] static const std::optional<QString>& token();
    [[nodiscard]] static const std::optional<QString>& nomeConta();
    // The account label: the account's name, or when it has none the name
    // that the layer above gives (the brand's), through this.
    [[nodiscard]] static QString contaVisivel();
    using NomeDeRecurso = std::function<QString()>;
    static void aoPrecisarDeNome(NomeDeRecurso nome);

    // ---- events ---------------------------------------------------------
    // Reports a telemetry event; never fails, sends nothing without a session.
    static QCoro::Task<> event(QString tipo, QVariantMap dados);
    // The same for events that must not be lost for want of a session (the
    // updater's, raised at start-up before the hello): without a session the
    // event is kept, in order, and sent as soon as a hello or login gives one.
    // At most kEventosGuardados wait; beyond that the oldest is dropped.
    static void eventoGuardado(QString tipo, QVariantMap dados);
    static constexpr int kEventosGuardados = 32;

    // Standard error texts of the account requests.
    [[nodiscard]] static QString erroStatus(int status);
    [[nodiscard]] static QString erroLigacao(const QString& erro);
    // An exchange's failure as the account requests give it: its kind kept,
    // its text inside the standard "Sem ligação ao painel (...)." text.
    [[nodiscard]] static Falha falhaLigacao(const Falha& falha);

    // ==== Catalogue, programme guide, details and resume positions ==========
    // Listings (catalogo.cpp). They fail as xt does, and with Formato when an
    // entry is not an object or the listing passes the reader's bounds; a body
    // that is JSON but not a list gives an empty list. The body is parsed off
    // the user-interface thread as it arrives (listagem.h).
    // Cancelling gives up the listing: the request is aborted, the reading stops.
    [[nodiscard]] static QCoro::Task<Resultado<QList<XtItem>>> items(QString kind, QString categoryId,
                                                                     Cancelamento cancelamento = {});
    // The "*" / "Todos" category first, then the gateway's own.
    [[nodiscard]] static QCoro::Task<Resultado<QList<XtCat>>> categories(QString kind);
    // Live channels of the categories named like radio; a failing category is
    // skipped, and only a failing list of categories fails the whole.
    [[nodiscard]] static QCoro::Task<Resultado<QList<XtItem>>> radio();
    // The action of a listing of items or categories of a kind.
    [[nodiscard]] static QString acaoItems(const QString& kind);
    [[nodiscard]] static QString acaoCategorias(const QString& kind);
    // Category names that hold radio stations.
    [[nodiscard]] static bool eCategoriaRadio(const QString& nome);

    // Programme guide and replay (guia.cpp); none of them fails.
    [[nodiscard]] static QCoro::Task<NowNext> nowNext(QString streamId);  // kept while on air
    // The programme information kept for a channel, or none when there is none
    // or its programme has ended (it is dropped then, and asked again).
    [[nodiscard]] static std::optional<NowNext> nowNextGuardado(const QString& streamId);
    // All that is kept, as it is (for tests and diagnostics).
    [[nodiscard]] static const CacheAgora& guiaGuardado();
    [[nodiscard]] static QCoro::Task<QList<EpgEntry>> dayEpg(QString streamId);
    [[nodiscard]] static QCoro::Task<std::optional<QString>> catchupUrl(QString streamId, EpgEntry entrada);
    // A replay answer's "url": none when the body is not an object or the text is empty.
    [[nodiscard]] static std::optional<QString> lerReplay(const QByteArray& corpo);
    [[nodiscard]] static QString dec(const QString& texto);   // Base64-decoded, or the text itself
    [[nodiscard]] static QString hhmm(const QString& texto);  // first HH:MM, or empty
    // One element of "epg_listings"; diaInteiro reads the day guide's extra keys.
    [[nodiscard]] static EpgEntry lerEpg(const QJsonObject& o, bool diaInteiro);
    // The entries of a whole guide answer ({"epg_listings": [...]}): an empty
    // list for any other shape, none when an element is not an object.
    [[nodiscard]] static std::optional<QList<EpgEntry>> lerGuia(const QJsonValue& corpo, bool diaInteiro);

    // Film and series details (detalhes.cpp). vodInfo and seriesInfo give
    // VodInfo::empty() on any failure; temporadas fails with the exchange's
    // failure or Formato for a body that is not a JSON object (the status is
    // not looked at).
    [[nodiscard]] static QCoro::Task<VodInfo> vodInfo(QString id);
    [[nodiscard]] static QCoro::Task<VodInfo> seriesInfo(QString id);
    [[nodiscard]] static QCoro::Task<Resultado<QList<XtTemporada>>> temporadas(QString seriesId);
    // The seasons of a whole get_series_info answer, in display order.
    [[nodiscard]] static QList<XtTemporada> lerTemporadas(const QJsonObject& corpo);
    [[nodiscard]] static QStringList subLangs(const QJsonValue& subtitles);
    [[nodiscard]] static QString firstOf(const QJsonValue& v);
    [[nodiscard]] static QString duracao(const QJsonObject& info);
    [[nodiscard]] static QString tituloEp(const QJsonValue& titulo, qint64 numero);

    // Resume positions per profile (retoma.cpp). Positions are milliseconds.
    [[nodiscard]] static QCoro::Task<QString> perfilAtivo();      // asked once; "default" on failure
    [[nodiscard]] static const std::optional<QString>& perfil();  // once known
    [[nodiscard]] static QCoro::Task<QString> chaveRetoma(QString id);
    [[nodiscard]] static QCoro::Task<std::optional<qint64>> retomaDe(QString id);  // only above 10 s
    static QCoro::Task<> guardarRetoma(QString id, qint64 posicaoMs, qint64 duracaoMs);
    // The configuration answer's active profile, "default" when it names none.
    [[nodiscard]] static QString lerPerfil(const QJsonValue& corpo);
    // A resume answer's position, none unless it lies beyond the first ten seconds.
    [[nodiscard]] static std::optional<qint64> lerRetoma(const QJsonValue& corpo);

    // Football results (desporto.cpp): the "jogos" list of GET
    // "/api/v1/sports?sn=<serial>" with the gateway key alone. Fails with the
    // exchange's failure, Estado "HTTP <n>" for a status other than 200, or
    // Formato for a body that is not JSON or not an object whose "jogos" is a
    // list ("resposta inesperada").
    [[nodiscard]] static QCoro::Task<Resultado<QJsonArray>> sports();
    // The "jogos" list of a results answer's body, or its Formato failure.
    [[nodiscard]] static Resultado<QJsonArray> lerSports(const QByteArray& corpo);

    // ==== Self-updater =====================================================
    // The update check (atualizacao.cpp): GET "/api/v1/pc/update" with the
    // machine identifier, the running version and platform, with the gateway
    // key alone. The offer when the answer is 200 with an object whose
    // "update" is exactly true; none for no update and for every failure.
    [[nodiscard]] static QCoro::Task<std::optional<OfertaAtualizacao>> checkUpdate();
    // The running system as the check names it: "macos" or "linux".
    [[nodiscard]] static QString plataforma();

private:
    // The hello's recovery: the hardware serial the panel knows replaces the stored one.
    static void recuperarSn(const QString& serial);
};

}  // namespace velora
