#include "ultimo_canal.h"

#include "gateway/json_leniente.h"
#include "shell/app_paths.h"
#include "shell/ficheiro_atomico.h"

namespace velora {

QString UltimoCanal::ficheiro() { return AppPaths::file(QStringLiteral("ultimo_canal.json")); }

void UltimoCanal::carregar() {
    const auto bytes = ficheiro::ler(ficheiro());
    if (!bytes) return;
    const auto v = json::ler(*bytes);
    if (!v || !v->isObject()) return;
    const QJsonValue guardado = v->toObject().value(QLatin1String("id"));
    if (guardado.isString()) id = guardado.toString();  // a number is not a channel id here
}

void UltimoCanal::guardar(const QString& canalId) {
    if (id == canalId) return;
    id = canalId;  // kept in memory even when the write fails
    ficheiro::gravar(ficheiro(), json::objetoOrdenado({{QStringLiteral("id"), canalId}}));
}

}  // namespace velora
