#pragma once
// libmpv, loaded when the app first needs it instead of with the app's library.
//
// libmpv brings FFmpeg and some two hundred shared objects under it. Linked,
// they were all loaded and relocated before the app could even send its first
// request: about a fifth of every start. The app calls the engine through the
// functions here; the home page starts loading the library on a background
// thread once it is drawn whole, and a player wanted sooner (a test, a film
// opened before that) loads it on the spot or waits for the load under way.
#include <mpv/client.h>
#include <mpv/render.h>

#include <QFuture>

#include <utility>

namespace velora::mpv {

// The engine's entry points, resolved from the library.
struct Funcoes {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_destroy) destroy;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_request_log_messages) request_log_messages;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_command_async) command_async;
    decltype(&::mpv_set_property_async) set_property_async;
    decltype(&::mpv_get_property_async) get_property_async;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_render_context_create) render_context_create;
    decltype(&::mpv_render_context_free) render_context_free;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&::mpv_render_context_update) render_context_update;
    decltype(&::mpv_render_context_render) render_context_render;
};

// The loaded functions: loads the library when nobody has, or waits for the
// background load under way. Null when it cannot be loaded (reported once).
// Cheap once loaded, from any thread.
[[nodiscard]] const Funcoes* funcoes();

// Starts loading the library on a background thread, once (user-interface
// thread); the future ends with the load, whether it worked or not.
QFuture<void> carregarEmFundo();

// Whether the library is loaded already (never waits).
[[nodiscard]] bool carregada();

// A handle, or null when the library is missing or the engine refuses.
[[nodiscard]] inline mpv_handle* create() {
    const Funcoes* f = funcoes();
    return f ? f->create() : nullptr;
}

[[nodiscard]] inline const char* error_string(int codigo) {
    const Funcoes* f = funcoes();
    return f ? f->error_string(codigo) : "libmpv unavailable";
}

// The rest are reached only through a handle or a render context, so the
// library is loaded by then. Named as libmpv's own, without the prefix.
#define VELORA_MPV_PELA_TABELA(nome)                   \
    template <typename... A>                           \
    inline auto nome(A&&... a) {                       \
        return funcoes()->nome(std::forward<A>(a)...); \
    }
VELORA_MPV_PELA_TABELA(initialize)
VELORA_MPV_PELA_TABELA(destroy)
VELORA_MPV_PELA_TABELA(terminate_destroy)
VELORA_MPV_PELA_TABELA(set_option_string)
VELORA_MPV_PELA_TABELA(observe_property)
VELORA_MPV_PELA_TABELA(request_log_messages)
VELORA_MPV_PELA_TABELA(set_wakeup_callback)
VELORA_MPV_PELA_TABELA(wait_event)
VELORA_MPV_PELA_TABELA(command_async)
VELORA_MPV_PELA_TABELA(set_property_async)
VELORA_MPV_PELA_TABELA(get_property_async)
VELORA_MPV_PELA_TABELA(render_context_create)
VELORA_MPV_PELA_TABELA(render_context_free)
VELORA_MPV_PELA_TABELA(render_context_set_update_callback)
VELORA_MPV_PELA_TABELA(render_context_update)
VELORA_MPV_PELA_TABELA(render_context_render)
#undef VELORA_MPV_PELA_TABELA

}  // namespace velora::mpv
