#pragma once
// Waits in a coroutine for one emission of a signal, for a time limit, or for
// the sender to go, whichever comes first.
//
// QCoro's own signal wait (0.8, the packaged one) hands its queued calls a
// pointer to the awaiter itself. An emission queued just before the time-out
// (the window's swapped frame comes from the render thread), or a second one
// queued before the first was delivered, then ran on an awaiter already freed.
// Here the calls go to a receiver object the awaiter owns: destroying it drops
// whatever is still queued for it, and the calls share a state that lets only
// the first of them resume. A sender destroyed while waited on resumes the
// wait empty instead of leaving the coroutine suspended for good.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace velora {

template <typename Emissor, typename Classe, typename... Args>
class EsperaSinal {
    static_assert(std::is_base_of_v<Classe, Emissor>, "the signal must be the sender's");

public:
    using Sinal = void (Classe::*)(Args...);
    // The signal's arguments; empty when the time ran out or the sender went.
    using Resultado = std::optional<std::tuple<std::decay_t<Args>...>>;

    EsperaSinal(Emissor* emissor, Sinal sinal, std::chrono::milliseconds limite)
        : m_emissor(emissor), m_sinal(sinal), m_limite(limite) {}
    EsperaSinal(const EsperaSinal&) = delete;
    EsperaSinal& operator=(const EsperaSinal&) = delete;
    // The coroutine's promise may move the wait before suspending on it; the
    // calls hold the shared state, never the wait itself.
    EsperaSinal(EsperaSinal&&) noexcept = default;
    EsperaSinal& operator=(EsperaSinal&&) noexcept = default;
    ~EsperaSinal() = default;

    [[nodiscard]] bool await_ready() const noexcept { return m_emissor.isNull(); }

    void await_suspend(std::coroutine_handle<> h) {
        m_estado->continuacao = h;
        // Lives in the waiting thread, so every call reaches the coroutine there.
        m_receptor = std::make_unique<QObject>();
        QObject::connect(
            m_emissor.data(), m_sinal, m_receptor.get(),
            [estado = m_estado](Args... args) { estado->acabar(Resultado(std::in_place, args...)); },
            Qt::QueuedConnection);
        QObject::connect(
            m_emissor.data(), &QObject::destroyed, m_receptor.get(),
            [estado = m_estado] { estado->acabar(Resultado()); }, Qt::QueuedConnection);
        if (m_limite.count() >= 0)
            QTimer::singleShot(m_limite, m_receptor.get(), [estado = m_estado] { estado->acabar(Resultado()); });
    }

    Resultado await_resume() {
        // Deleting the receiver disconnects it and discards the calls still
        // queued for it (a later emission, the timer).
        m_receptor.reset();
        return std::move(m_estado->resultado);
    }

private:
    struct Estado {
        std::coroutine_handle<> continuacao;
        Resultado resultado;
        bool acabou = false;
        void acabar(Resultado r) {
            if (acabou) return;
            acabou = true;
            resultado = std::move(r);
            continuacao.resume();
        }
    };

    QPointer<Emissor> m_emissor;
    Sinal m_sinal;
    std::chrono::milliseconds m_limite;
    std::shared_ptr<Estado> m_estado = std::make_shared<Estado>();
    std::unique_ptr<QObject> m_receptor;
};

// co_await esperarSinal(objeto, &Classe::sinal[, limite]). A negative limit waits
// for as long as it takes.
template <typename Emissor, typename Classe, typename... Args>
[[nodiscard]] EsperaSinal<Emissor, Classe, Args...> esperarSinal(
    Emissor* emissor, void (Classe::*sinal)(Args...),
    std::chrono::milliseconds limite = std::chrono::milliseconds(-1)) {
    return EsperaSinal<Emissor, Classe, Args...>(emissor, sinal, limite);
}

}  // namespace velora
