#pragma once
// The client of the service's gateway. A class with process-wide state and
// operations only; never instantiated. Everything runs on the user-interface
// thread, so the state needs no lock.
//
// The operations live in files by topic: gateway.cpp (headers, signature,
// catalogue proxy), serial.cpp (device serial and machine id), hello.cpp (panel
// hello), sessao.cpp (login, logout flag, heartbeat, release).
#include "cache_agora.h"
#include "epg_entry.h"
#include "base/http.h"
#include "base/resultado.h"
#include "vod_info.h"
#include "xt_item.h"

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

// A field of the session (the token, the account name), read like a
// std::optional<QString>. Every write, assignment or reset, goes through one
// setter (sessao_estado.cpp): an empty token is no token, and the session's
// observers (Sessao) hear of each change.
class CampoSessao {
public:
    enum class Qual { Token, NomeConta };
    explicit constexpr CampoSessao(Qual qual) : qual_(qual) {}
    CampoSessao(const CampoSessao&) = delete;

    CampoSessao& operator=(std::optional<QString> valor);
    CampoSessao& operator=(const QString& valor) { return *this = std::optional<QString>(valor); }
    CampoSessao& operator=(std::nullopt_t) { return *this = std::optional<QString>(); }
    void reset() { *this = std::nullopt; }

    [[nodiscard]] bool has_value() const { return valor_.has_value(); }
    explicit operator bool() const { return valor_.has_value(); }
    [[nodiscard]] const QString& operator*() const { return *valor_; }
    [[nodiscard]] const QString* operator->() const { return &*valor_; }
    [[nodiscard]] QString value_or(const QString& omissao) const { return valor_.value_or(omissao); }
    [[nodiscard]] const std::optional<QString>& valor() const { return valor_; }

private:
    Qual qual_;
    std::optional<QString> valor_;
};

class Gateway {
public:
    Gateway() = delete;

    // Every request the app makes, for its time-out and the bound of its answer.
    enum class Operacao {
        Hello, Login, Heartbeat, Release, Xt, NowNext, DayEpg, CatchupUrl, VodInfo, SeriesInfo,
        Temporadas, Event, PerfilAtivo, RetomaDe, GuardarRetoma, CheckUpdate, Sports, VpnAlloc,
    };
    [[nodiscard]] static std::chrono::milliseconds prazo(Operacao op);
    // The most bytes its answer's body may have (http::Pedido::limite).
    [[nodiscard]] static qint64 limite(Operacao op);

    // ---- build settings -------------------------------------------------
    static void exigirSegredos();  // throws ErroEstado
    // The key and secret must not be placeholders, and the base URL must be a
    // real https address (a ".invalid" host is the release default).
    static void verificarSegredos(const QString& chave, const QString& segredo,
                                  const QString& url = QStringLiteral("https://gateway.velora.tv"));  // throws ErroEstado
    [[nodiscard]] static QString base();  // gateway base URL

    // ---- header sets ----------------------------------------------------
    [[nodiscard]] static http::Cabecalhos h();                       // session headers
    [[nodiscard]] static http::Cabecalhos assina(const QUrl& url);   // X-VL-Ts, X-VL-Sig
    [[nodiscard]] static http::Cabecalhos chaveAssinada(const QUrl& url);
    [[nodiscard]] static http::Cabecalhos soChave();
    [[nodiscard]] static QString assinatura(const QString& mensagem);  // lower-case hex HMAC-SHA-256
    // value encoded as a query component: space as "+", reserved characters percent-encoded
    [[nodiscard]] static QByteArray componente(const QString& valor);

    // ---- catalogue proxy ------------------------------------------------
    using Params = QList<QPair<QString, QString>>;
    // The list the catalogue proxy returns; any other JSON gives an empty list.
    // Fails with the exchange's failure (Rede, Prazo), Estado "HTTP <n>" for a
    // status other than 200, or Formato for a body that is not JSON.
    [[nodiscard]] static QCoro::Task<Resultado<QJsonArray>> xt(QString action, Params params = {});
    // The proxy's failure for an answer with a status other than 200.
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

    // ---- panel hello ----------------------------------------------------
    // Succeeds when the device has a session. Fails with PrecisaLogin when it
    // must log in; Rede or Prazo ("Sem ligação ao painel (...)."), Estado ("O
    // painel respondeu N.") or Formato (an answer that is not an object, with
    // the same "Sem ligação" text) otherwise.
    static QCoro::Task<Resultado<void>> connect(bool silencioso = false);

    // ---- login and session ----------------------------------------------
    // Failures as connect's; wrong credentials are Estado 401 with
    // "Utilizador ou password errados.".
    [[nodiscard]] static QCoro::Task<Resultado<void>> login(QString utilizador, QString password);
    [[nodiscard]] static bool forcedLogout();
    [[nodiscard]] static QString logoutFlag();
    static void setForcedLogout(bool ativo);
    [[nodiscard]] static QCoro::Task<bool> heartbeat(bool takeover = false);
    static QCoro::Task<> releaseSession();
    [[nodiscard]] static QString contaVisivel();

    // ---- events ---------------------------------------------------------
    // Reports a telemetry event; never fails, sends nothing without a session.
    static QCoro::Task<> event(QString tipo, QVariantMap dados);

    // ---- process-wide state ---------------------------------------------
    // Written through their setter: see CampoSessao.
    static inline CampoSessao token{CampoSessao::Qual::Token};
    static inline CampoSessao nomeConta{CampoSessao::Qual::NomeConta};
    static inline std::optional<QString> sn;
    static inline std::optional<bool> vpnAtiva;
    static inline std::optional<QString> vpnVoucher;
    static inline std::optional<QString> vpnModo;

    // Standard error texts of the account requests.
    [[nodiscard]] static QString erroStatus(int status);
    [[nodiscard]] static QString erroLigacao(const QString& erro);
    // An exchange's failure as the account requests give it: its kind kept,
    // its text inside the standard "Sem ligação ao painel (...)." text.
    [[nodiscard]] static Falha falhaLigacao(const Falha& falha);

    // ---- seams: time and the hardware identifier are injectable ----------
    static inline double escalaPrazos = 1.0;          // tests shrink every time-out with this
    // The hardware identifier layer: gives the platform identifier or nothing.
    static inline std::function<QCoro::Task<std::optional<QString>>()> fonteHardware;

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
    [[nodiscard]] static QCoro::Task<NowNext> nowNext(QString streamId);  // cached in epgCache while on air
    [[nodiscard]] static QCoro::Task<QList<EpgEntry>> dayEpg(QString streamId);
    [[nodiscard]] static QCoro::Task<std::optional<QString>> catchupUrl(QString streamId, EpgEntry entrada);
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
    [[nodiscard]] static QCoro::Task<QString> perfilAtivo();  // asked once; "default" on failure
    [[nodiscard]] static QCoro::Task<QString> chaveRetoma(QString id);
    [[nodiscard]] static QCoro::Task<std::optional<qint64>> retomaDe(QString id);  // only above 10 s
    static QCoro::Task<> guardarRetoma(QString id, qint64 posicaoMs, qint64 duracaoMs);

    // Football results (desporto.cpp): the "jogos" list of GET
    // "/api/v1/sports?sn=<serial>" with the gateway key alone. Fails with the
    // exchange's failure, Estado "HTTP <n>" for a status other than 200, or
    // Formato for a body that is not JSON or not an object whose "jogos" is a
    // list ("resposta inesperada").
    [[nodiscard]] static QCoro::Task<Resultado<QJsonArray>> sports();

    // A value as a URI component: only A-Z a-z 0-9 - _ . ! ~ * ' ( ) stay as
    // they are, everything else is percent-encoded (":" as %3A, space as %20).
    [[nodiscard]] static QByteArray componenteUri(const QString& valor);

    // Process-wide state of these operations.
    static inline CacheAgora epgCache;  // channel id -> programme on air, while on air
    // The last whole listing ("*") of each kind. A new one equal to it is
    // handed out as this same list, so the sections and the search page that
    // hold the whole catalogue share one copy instead of holding one each.
    static inline QHash<QString, QList<XtItem>> listagensInteiras;
    static inline std::optional<QString> perfil;     // the active profile, once known
};

}  // namespace velora
