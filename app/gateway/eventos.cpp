// Telemetry events, scrubbed of addresses and credentials before they leave.
#include "gateway.h"

#include "eventos.h"
#include "pedido.h"

#include "base/redacao.h"
#include "base/reinicio.h"
#include "sessao_estado.h"

#include <velora/build_settings.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace velora {

namespace {

struct EventoPorEnviar {
    QString tipo;
    QVariantMap dados;
};
// Events raised before there is a session, oldest first; they last only as long as the process.
QList<EventoPorEnviar> porEnviar;
QMetaObject::Connection aoHaverSessao;

// Runs on each change of the session signal, including one that leaves no token; the list then
// stays for the next change.
void enviarGuardados() {
    if (!Gateway::token()) return;
    // Emptied before the first send, so an event queued while these go out lands in a fresh list
    // and is neither lost nor sent twice.
    const QList<EventoPorEnviar> lista = std::exchange(porEnviar, {});
    for (const auto& e : lista) Gateway::event(e.tipo, e.dados);
}

// The connection goes too, and its handle is cleared so that the next eventoGuardado connects
// again.
[[maybe_unused]] const bool registado = Reinicio::registar([] {
    porEnviar.clear();
    QObject::disconnect(aoHaverSessao);
    aoHaverSessao = {};
});

}  // namespace

QString Eventos::redactEventText(const QString& texto) { return redacao::texto(texto); }

// Walks arrays and objects to any depth and scrubs each string in them; keys, numbers, booleans
// and null come back unchanged.
QJsonValue Eventos::redactEventValue(const QJsonValue& v) {
    if (v.isString()) return redactEventText(v.toString());
    if (v.isArray()) {
        QJsonArray a;
        for (const auto& e : v.toArray()) a.append(redactEventValue(e));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o;
        const QJsonObject orig = v.toObject();
        for (auto it = orig.begin(); it != orig.end(); ++it) o.insert(it.key(), redactEventValue(it.value()));
        return o;
    }
    return v;
}

QByteArray Eventos::envelope(const QString& tipo, const QVariantMap& dados) {
    QJsonObject data{{QStringLiteral("os"), QStringLiteral("macos")},
                     {QStringLiteral("appVersion"), QString::fromLatin1(config::appVersion)}};
    // insert replaces an existing key, so a caller's own "appVersion" wins over the default.
    // Scrubbing comes after this merge and so covers both.
    for (auto it = dados.begin(); it != dados.end(); ++it) data.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QJsonObject corpo{{QStringLiteral("type"), tipo}, {QStringLiteral("data"), redactEventValue(data)}};
    return QJsonDocument(corpo).toJson(QJsonDocument::Compact);
}

QCoro::Task<> Gateway::event(QString tipo, QVariantMap dados) {
    // Without a session nothing is sent, and nothing is kept for later.
    if (!token()) co_return;
    // The answer and every failure are ignored.
    co_await pedido::post("/api/v1/event", Eventos::envelope(tipo, dados), Operacao::Event);
}

void Gateway::eventoGuardado(QString tipo, QVariantMap dados) {
    if (token()) {
        event(std::move(tipo), std::move(dados));
        return;
    }
    // Connected on first need and once only; a second connection would run enviarGuardados twice
    // per change.
    if (!aoHaverSessao)
        aoHaverSessao =
            QObject::connect(Sessao::instancia(), &Sessao::temSessaoChanged, Sessao::instancia(), enviarGuardados);
    // Room is made before appending, so the list never passes the bound: with 32 waiting, the
    // first goes and the new one becomes the 32nd.
    if (porEnviar.size() >= kEventosGuardados) porEnviar.removeFirst();
    porEnviar.append({std::move(tipo), std::move(dados)});
}

}  // namespace velora
