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

// The engine's entry points used here, named once: X(name) for each mpv_name.
// create and error_string are also called with no library loaded; the rest
// only through a handle or a render context, so with the library loaded.
#define VELORA_MPV_POR_TABELA(X)          \
    X(initialize)                         \
    X(destroy)                            \
    X(terminate_destroy)                  \
    X(set_option_string)                  \
    X(observe_property)                   \
    X(request_log_messages)               \
    X(set_wakeup_callback)                \
    X(wait_event)                         \
    X(command_async)                      \
    X(set_property_async)                 \
    X(get_property_async)                 \
    X(render_context_create)              \
    X(render_context_free)                \
    X(render_context_set_update_callback) \
    X(render_context_update)              \
    X(render_context_render)
#define VELORA_MPV_FUNCOES(X) X(create) X(error_string) VELORA_MPV_POR_TABELA(X)

// The engine's entry points, resolved from the library.
struct Funcoes {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a member's name
#define VELORA_MPV_CAMPO(nome) decltype(&::mpv_##nome) nome;
    VELORA_MPV_FUNCOES(VELORA_MPV_CAMPO)
#undef VELORA_MPV_CAMPO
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

// The rest, named as libmpv's own without the prefix.
#define VELORA_MPV_PELA_TABELA(nome)                   \
    template <typename... A>                           \
    inline auto nome(A&&... a) {                       \
        return funcoes()->nome(std::forward<A>(a)...); \
    }
VELORA_MPV_POR_TABELA(VELORA_MPV_PELA_TABELA)
#undef VELORA_MPV_PELA_TABELA

}  // namespace velora::mpv
