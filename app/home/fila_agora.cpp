#include "fila_agora.h"

#include "base/reinicio.h"
#include "gateway/gateway.h"

#include <QCoroTask>
#include <QList>

namespace velora {
namespace {

struct Espera {
    QString id;
    std::weak_ptr<FilaAgora::Resposta> bilhete;
};

// A stack: the request asked last is sent first.
QList<Espera> s_espera;
int s_emVoo = 0;
int s_enviados = 0;
// Bumped by a reset, so a request from before it does not count itself back.
int s_geracao = 0;

void avancar();

QCoro::Task<> enviar(Espera e) {
    const int geracao = s_geracao;
    ++s_emVoo;
    ++s_enviados;
    const NowNext nn = co_await Gateway::nowNext(e.id);
    if (geracao != s_geracao) co_return;
    --s_emVoo;
    if (const auto b = e.bilhete.lock(); b && *b) (*b)(nn);
    avancar();
}

void avancar() {
    while (s_emVoo < FilaAgora::maximoEmVoo && !s_espera.isEmpty()) {
        Espera e = s_espera.takeLast();
        if (e.bilhete.expired()) continue;  // its row went away first
        // An answer cached meanwhile (another row of the same channel) needs no request.
        if (const auto guardado = Gateway::nowNextGuardado(e.id)) {
            const auto b = e.bilhete.lock();
            if (*b) (*b)(*guardado);
            continue;
        }
        enviar(std::move(e));
    }
}

[[maybe_unused]] const bool registado = Reinicio::registar([] {
    FilaAgora::reiniciar();
    FilaAgora::maximoEmVoo = 4;
});

}  // namespace

FilaAgora::Bilhete FilaAgora::pedir(const QString& canalId, Resposta resposta) {
    if (const auto guardado = Gateway::nowNextGuardado(canalId)) {
        resposta(*guardado);
        return nullptr;
    }
    auto bilhete = std::make_shared<Resposta>(std::move(resposta));
    // Drop the withdrawn requests now and then, so the stack stays as long as
    // the rows that still wait.
    if (s_espera.size() > 256) s_espera.removeIf([](const Espera& e) { return e.bilhete.expired(); });
    s_espera.append({canalId, bilhete});
    avancar();
    return bilhete;
}

int FilaAgora::enviados() { return s_enviados; }

void FilaAgora::reiniciar() {
    s_espera.clear();
    s_emVoo = 0;
    s_enviados = 0;
    ++s_geracao;
}

}  // namespace velora
