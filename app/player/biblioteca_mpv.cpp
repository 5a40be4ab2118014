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
    const bool tudo =
        resolver(lib, "mpv_create", f.create) && resolver(lib, "mpv_initialize", f.initialize) &&
        resolver(lib, "mpv_destroy", f.destroy) && resolver(lib, "mpv_terminate_destroy", f.terminate_destroy) &&
        resolver(lib, "mpv_set_option_string", f.set_option_string) &&
        resolver(lib, "mpv_observe_property", f.observe_property) &&
        resolver(lib, "mpv_request_log_messages", f.request_log_messages) &&
        resolver(lib, "mpv_set_wakeup_callback", f.set_wakeup_callback) &&
        resolver(lib, "mpv_wait_event", f.wait_event) && resolver(lib, "mpv_command_async", f.command_async) &&
        resolver(lib, "mpv_set_property_async", f.set_property_async) &&
        resolver(lib, "mpv_get_property_async", f.get_property_async) &&
        resolver(lib, "mpv_error_string", f.error_string) &&
        resolver(lib, "mpv_render_context_create", f.render_context_create) &&
        resolver(lib, "mpv_render_context_free", f.render_context_free) &&
        resolver(lib, "mpv_render_context_set_update_callback", f.render_context_set_update_callback) &&
        resolver(lib, "mpv_render_context_update", f.render_context_update) &&
        resolver(lib, "mpv_render_context_render", f.render_context_render);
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
