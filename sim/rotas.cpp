/*
 * Fills a table from path to Rota in the constructor and lets the caller look routes up in it. A
 * Rota declares the methods it accepts and the header set to check, and carries a lambda that
 * reads the request, calls Servico or Catalogo and gives the answer. The lambdas do not check
 * credentials themselves, so that must happen before tratar is called, and the Sessao routes that
 * use the session dereference it without a null test.
 */
#include "rotas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velora::sim {

namespace {

QByteArray compacto(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// An empty body, malformed JSON and a top-level array all give nullopt, so a handler needs one
// test before it answers 400.
std::optional<QJsonObject> corpoObjeto(const Pedido& p) {
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(p.corpo, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) return std::nullopt;
    return d.object();
}

}  // namespace

Rotas::Rotas(Servico& servico, Catalogo& catalogo) {
    using C = ConjuntoCabecalhos;
    // The lambdas keep these pointers as long as the table lives, so both objects must outlive
    // Rotas.
    Servico* s = &servico;
    Catalogo* cat = &catalogo;

    acrescentar(QStringLiteral("/api/v1/pc/hello"),
                {{"GET"}, C::ChaveAssinada, [s](const Pedido& p, auto*) {
                     // A successful hello changes state although it is a GET: the service issues a
                     // new token and saves it.
                     const auto r = s->hello(p.parametro(QStringLiteral("device_id")));
                     return r ? Resposta::json(200, compacto(*r))
                              : Resposta::erro(404, QStringLiteral("unknown device"));
                 }});

    acrescentar(
        QStringLiteral("/api/v1/pc/login"),
        {{"GET"}, C::ChaveAssinada, [s](const Pedido& p, auto*) {
             const auto r = s->login(p.parametro(QStringLiteral("device_id")), p.parametro(QStringLiteral("username")),
                                     p.parametro(QStringLiteral("password")));
             return r ? Resposta::json(200, compacto(*r)) : Resposta::erro(401, QStringLiteral("wrong credentials"));
         }});

    acrescentar(QStringLiteral("/api/v1/heartbeat"),
                {{"POST"}, C::Sessao, [s](const Pedido& p, auto* sessao) {
                     const auto corpo = corpoObjeto(p);
                     if (!corpo) return Resposta::erro(400, QStringLiteral("body must be a JSON object"));
                     // A missing or non-boolean "takeover" counts as false. A conflict is still a
                     // 200 answer; the "conflict" field carries the outcome.
                     const bool takeover = corpo->value(QStringLiteral("takeover")).toBool(false);
                     return Resposta::json(200, compacto({{"conflict", s->heartbeat(*sessao, takeover)}}));
                 }});

    acrescentar(QStringLiteral("/api/v1/release"), {{"POST"}, C::Sessao, [s](const Pedido&, auto* sessao) {
                                                        s->libertar(*sessao);
                                                        return Resposta::json(200, compacto({{"ok", true}}));
                                                    }});

    acrescentar(QStringLiteral("/api/v1/event"),
                {{"POST"}, C::Sessao, [s](const Pedido& p, auto* sessao) {
                     const auto corpo = corpoObjeto(p);
                     if (!corpo || !corpo->value(QStringLiteral("type")).isString())
                         return Resposta::erro(400, QStringLiteral("an event is a JSON object with a \"type\""));
                     s->registarEvento(*sessao, *corpo);
                     return Resposta::json(200, compacto({{"ok", true}}));
                 }});

    // The catalogue is given the service's clock, so replacing that clock changes the time it
    // works with too.
    acrescentar(QStringLiteral("/api/v1/xt"),
                {{"GET"}, C::Sessao, [s, cat](const Pedido& p, auto*) { return cat->xt(p, s->agora()); }});

    acrescentar(QStringLiteral("/api/v1/stream"),
                {{"GET"}, C::Sessao, [cat](const Pedido& p, auto*) { return cat->stream(p); }});

    acrescentar(QStringLiteral("/api/v1/config"),
                {{"GET"}, C::Sessao, [s](const Pedido&, auto* sessao) {
                     const QString perfil = s->perfil(sessao->conta);
                     // The single profile has the same id as "activeId", so the active profile can
                     // be found in the list.
                     const QJsonArray perfis{QJsonObject{{"id", perfil}, {"name", QStringLiteral("Principal")}}};
                     return Resposta::json(
                         200, compacto({{"config", QJsonObject{{"activeId", perfil}, {"profiles", perfis}}}}));
                 }});

    // One path, two methods: the read asks by "id" in the query, the save sends
    // {"id", "positionMs", "durationMs"}.
    acrescentar(QStringLiteral("/api/v1/resume"),
                {{"GET", "POST"}, C::Sessao, [s](const Pedido& p, auto* sessao) {
                     if (p.metodo == QLatin1String("GET")) {
                         const QString id = p.parametro(QStringLiteral("id"));
                         const auto r = s->retoma(sessao->conta, id);
                         // Nothing saved is not an error: the answer has position 0 and no
                         // "durationMs", which a saved position does have.
                         if (!r) return Resposta::json(200, compacto({{"id", id}, {"positionMs", 0}}));
                         return Resposta::json(
                             200, compacto({{"id", id}, {"positionMs", r->first}, {"durationMs", r->second}}));
                     }
                     const auto corpo = corpoObjeto(p);
                     // A body that is not an object also ends as an empty id, so the next check
                     // guards the later uses of corpo as well. A missing or non-numeric position
                     // or duration is stored as 0.
                     const QString id = corpo ? corpo->value(QStringLiteral("id")).toString() : QString();
                     if (id.isEmpty()) return Resposta::erro(400, QStringLiteral("a resume position needs an \"id\""));
                     s->guardarRetoma(sessao->conta, id, corpo->value(QStringLiteral("positionMs")).toInteger(),
                                      corpo->value(QStringLiteral("durationMs")).toInteger());
                     return Resposta::json(200, compacto({{"ok", true}}));
                 }});

    // Not part of the service: lets a person running the demo open the account
    // on a second device, so that the app's next heartbeat meets a conflict.
    acrescentar(QStringLiteral("/sim/second-device"),
                {{"POST"}, C::Chave, [s](const Pedido& p, auto*) {
                     const QString utilizador = p.parametro(QStringLiteral("user"));
                     // This check comes first because segundoDispositivo() would create an account
                     // it does not find.
                     if (!s->temConta(utilizador)) return Resposta::erro(404, QStringLiteral("unknown account"));
                     const QString sn = s->segundoDispositivo(utilizador);
                     return Resposta::json(200, compacto({{"sn", sn}, {"user", utilizador}}));
                 }});
}

// The match is exact and case-sensitive. The pointer refers into the hash, so a later
// acrescentar() may invalidate it.
const Rota* Rotas::procurar(const QString& caminho) const {
    const auto it = rotas_.constFind(caminho);
    return it == rotas_.cend() ? nullptr : &*it;
}

// Adding a path again replaces its earlier route, so a path with two methods needs a single Rota
// that handles both.
void Rotas::acrescentar(const QString& caminho, Rota rota) { rotas_.insert(caminho, std::move(rota)); }

}  // namespace velora::sim
