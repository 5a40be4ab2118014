#include "controlos_media.h"

#include "canal_plataforma.h"

namespace velora {
namespace {

std::function<void(const ControlosMedia::Comando&)> g_tratar;
bool g_aEscutar = false;

QCoro::Task<> pedir(QVariant estado) {
    co_await CanalPlataforma::invocarEm(QByteArrayLiteral(VELORA_MEDIA_CHANNEL), QStringLiteral("publish"), estado);
}

// One ask outstanding at all times: the runner answers it when a command comes.
QCoro::Task<> ouvir() {
    for (;;) {
        const canal::Resposta r =
            co_await CanalPlataforma::invocarEm(QByteArrayLiteral(VELORA_MEDIA_CHANNEL), QStringLiteral("nextCommand"));
        if (!r.ok()) break;  // no runner, no service, or the runner is going away
        const QVariantMap m = r.valor.toMap();
        const QString nome = m.value(QStringLiteral("command")).toString();
        if (nome.isEmpty() || !g_tratar) continue;
        ControlosMedia::Comando c{nome, std::nullopt};
        const QVariant valor = m.value(QStringLiteral("value"));
        if (valor.typeId() == QMetaType::LongLong || valor.typeId() == QMetaType::Int) c.valor = valor.toLongLong();
        g_tratar(c);
    }
    g_aEscutar = false;
}

}  // namespace

void ControlosMedia::publicar(const QVariant& estado) {
    if (!CanalPlataforma::instalado()) return;
    pedir(estado);
}

void ControlosMedia::escutar(std::function<void(const Comando&)> tratar) {
    g_tratar = std::move(tratar);
    if (g_aEscutar || !CanalPlataforma::instalado()) return;
    g_aEscutar = true;
    ouvir();
}

}  // namespace velora
