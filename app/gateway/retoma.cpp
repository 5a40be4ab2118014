// Resume positions, kept by the service per profile of the account.
#include "gateway.h"
#include "base/json_leniente.h"
#include "pedido.h"
#include "base/reinicio.h"

namespace velora {
namespace {

// The active profile, once known; asked once per process.
std::optional<QString> perfilAtual;

// Tests run many flows in one process: the profile is forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] { perfilAtual.reset(); });

// Only positions beyond the first ten seconds are worth resuming from.
constexpr qint64 kMinimoRetomaMs = 10000;

// {"id", "positionMs", "durationMs"} in that order, the numbers as integers.
// (Built outside the coroutine: g++ 12 cannot take braced lists inside one.)
QByteArray corpoRetoma(const QString& chave, qint64 posicaoMs, qint64 duracaoMs) {
    return json::objetoOrdenado({{QStringLiteral("id"), chave},
                                 {QStringLiteral("positionMs"), posicaoMs},
                                 {QStringLiteral("durationMs"), duracaoMs}});
}

}  // namespace

QCoro::Task<QString> Gateway::perfilAtivo() {
    if (perfilAtual) co_return QString(*perfilAtual);  // a copy: co_return moves from what it names
    QString id = QStringLiteral("default");
    // Asked once per process: a failure settles on "default" too.
    if (const auto corpo = co_await pedido::getJson("/api/v1/config", Operacao::PerfilAtivo)) id = lerPerfil(*corpo);
    perfilAtual = id;
    co_return id;
}

QString Gateway::lerPerfil(const QJsonValue& corpo) {
    QString id;
    const QJsonValue config = corpo.toObject().value(QLatin1String("config"));
    if (corpo.isObject() && config.isObject())
        id = json::textoOu(config.toObject(), QStringLiteral("activeId")).trimmed();
    if (id.isEmpty()) id = QStringLiteral("default");
    return id;
}

const std::optional<QString>& Gateway::perfil() { return perfilAtual; }

QCoro::Task<QString> Gateway::chaveRetoma(QString id) {
    const QString p = co_await perfilAtivo();
    co_return p + u':' + id;
}

QCoro::Task<std::optional<qint64>> Gateway::retomaDe(QString id) {
    const QString chave = co_await chaveRetoma(id);
    const auto corpo = co_await pedido::getJson("/api/v1/resume?id=" + componente(chave, Codificacao::ComponenteUri),
                                                Operacao::RetomaDe);
    std::optional<qint64> posicao;
    if (corpo) posicao = lerRetoma(*corpo);
    co_return posicao;
}

std::optional<qint64> Gateway::lerRetoma(const QJsonValue& corpo) {
    qint64 posicao = 0;
    if (corpo.isObject()) posicao = json::inteiroDeTexto(corpo.toObject().value(QLatin1String("positionMs")));
    if (posicao > kMinimoRetomaMs) return posicao;
    return std::nullopt;
}

QCoro::Task<> Gateway::guardarRetoma(QString id, qint64 posicaoMs, qint64 duracaoMs) {
    if (posicaoMs <= 0) co_return;
    const QString chave = co_await chaveRetoma(id);
    // The answer and every failure are ignored.
    co_await pedido::post("/api/v1/resume", corpoRetoma(chave, posicaoMs, duracaoMs), Operacao::GuardarRetoma);
}

}  // namespace velora
