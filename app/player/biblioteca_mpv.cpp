#include "biblioteca_mpv.h"

#include "base/em_fundo.h"
#include "base/registo.h"

#include <QLibrary>

#include <atomic>
#include <mutex>

namespace velora::mpv {

namespace {

std::atomic<const Funcoes*> g_funcoes{nullptr};
// Held for a whole load, so whoever wants the functions during one waits for it.
std::mutex g_carga;
bool g_tentada = false;  // under g_carga: a failed load is not tried again

template <typename F>
bool resolver(QLibrary& lib, const char* nome, F& destino) {
    destino = reinterpret_cast<F>(lib.resolve(nome));
    if (!destino) qCWarning(lcPlayer) << "libmpv sem" << nome;
    return destino != nullptr;
}

const Funcoes* carregar() {
    std::lock_guard trinco(g_carga);
    if (const Funcoes* f = g_funcoes.load(std::memory_order_acquire)) return f;
    if (g_tentada) return nullptr;
    g_tentada = true;
    // The name with the major version the headers are for: libmpv.so.2 here,
    // libmpv.2.dylib on the Mac. Loaded for the process's lifetime.
    static QLibrary lib(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16));
    if (!lib.load()) {
        qCWarning(lcPlayer) << "libmpv não carregou:" << lib.errorString();
        return nullptr;
    }
    static Funcoes f{};
    bool tudo = true;
#define VELORA_MPV_RESOLVER(nome) tudo = tudo && resolver(lib, "mpv_" #nome, f.nome);
    VELORA_MPV_FUNCOES(VELORA_MPV_RESOLVER)
#undef VELORA_MPV_RESOLVER
    if (!tudo) return nullptr;
    g_funcoes.store(&f, std::memory_order_release);
    return &f;
}

}  // namespace

const Funcoes* funcoes() {
    if (const Funcoes* f = g_funcoes.load(std::memory_order_acquire)) return f;
    return carregar();
}

QFuture<void> carregarEmFundo() {
    static const QFuture<void> carga = emFundo([] { (void)carregar(); });
    return carga;
}

bool carregada() { return g_funcoes.load(std::memory_order_acquire) != nullptr; }

}  // namespace velora::mpv
