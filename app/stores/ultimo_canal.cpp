/*
 * Keeps one channel id in static memory and mirrors it to a small JSON file. Loading and saving
 * both pass through definir, which stores the id and notifies only when it differs from the one
 * held. Saving changes memory first and then hands the bytes to the background writer, so readers
 * see the new channel before the disk does.
 */
#include "ultimo_canal.h"

#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/json_leniente.h"
#include "base/reinicio.h"

namespace velora {

struct UltimoCanalReinicio {
    static void reiniciar() { UltimoCanal::definir(std::nullopt); }
};

namespace {
[[maybe_unused]] const bool registado = Reinicio::registar(&UltimoCanalReinicio::reiniciar);
}  // namespace

UltimoCanal* UltimoCanal::instancia() {
    static auto* u = new UltimoCanal;
    return u;
}

UltimoCanal* UltimoCanal::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine could delete an object that instancia() goes on returning.
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void UltimoCanal::definir(std::optional<QString> id) {
    // No id and an empty id are different values here, so going from none to "" still notifies,
    // although idAtual() gives "" for both.
    if (id == s_id) return;
    s_id = std::move(id);
    emit instancia()->idChanged();
}

QString UltimoCanal::ficheiro() { return AppPaths::file(QStringLiteral("ultimo_canal.json")); }

void UltimoCanal::carregar() {
    const auto bytes = ficheiro::ler(ficheiro());
    if (!bytes) return;
    if (auto lido = ler(*bytes)) definir(std::move(lido));
}

std::optional<QString> UltimoCanal::ler(const QByteArray& bytes) {
    const auto v = json::ler(bytes);
    if (!v || !v->isObject()) return std::nullopt;
    const QJsonValue guardado = v->toObject().value(QLatin1String("id"));
    if (!guardado.isString()) return std::nullopt;  // a number is not a channel id here
    return guardado.toString();
}

QByteArray UltimoCanal::codificar(const QString& canalId) {
    return json::objetoOrdenado({{QStringLiteral("id"), canalId}});
}

void UltimoCanal::guardar(const QString& canalId) {
    if (s_id == canalId) return;
    definir(canalId);  // kept in memory even when the write fails
    // Off the interface thread: a channel switch never waits for the disk.
    ficheiro::gravarEmFundo(ficheiro(), codificar(canalId));
}

}  // namespace velora
