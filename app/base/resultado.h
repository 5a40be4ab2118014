#pragma once
// The one shape of what a service gives back: a value, or a failure with its
// kind and a text the viewer can read (Portuguese). Screens turn a failure into
// exactly what they show; nothing is thrown across a service boundary.
//
// In coroutines build the result in a statement and co_return the variable, or
// co_return a value or a Falha that converts implicitly: g++ 12 miscompiles
// braced temporaries and conditional expressions inside co_return.
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace velora {

struct Falha {
    enum class Tipo {
        Rede,          // no answer: connection, TLS, refused redirect, answer over its size bound
        Prazo,         // the whole-answer deadline passed
        Estado,        // an answer with a status the operation does not accept
        Formato,       // an answer that is not what the operation reads (bytes, JSON, shape)
        PrecisaLogin,  // the device has no session: the login screen follows
    };
    Tipo tipo = Tipo::Rede;
    QString texto;
    int status = 0;  // the HTTP status, for Estado

    [[nodiscard]] static Falha rede(QString texto) { return {Tipo::Rede, std::move(texto), 0}; }
    [[nodiscard]] static Falha prazo(QString texto) { return {Tipo::Prazo, std::move(texto), 0}; }
    [[nodiscard]] static Falha estado(int status, QString texto) { return {Tipo::Estado, std::move(texto), status}; }
    [[nodiscard]] static Falha formato(QString texto) { return {Tipo::Formato, std::move(texto), 0}; }
    [[nodiscard]] static Falha precisaLogin() { return {Tipo::PrecisaLogin, QStringLiteral("NEEDS_LOGIN"), 0}; }
};

template <typename T>
class [[nodiscard]] Resultado {
public:
    Resultado(T valor) : m_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Falha falha) : m_(std::in_place_index<1>, std::move(falha)) {}

    [[nodiscard]] bool ok() const { return m_.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& valor() const& { return std::get<0>(m_); }
    [[nodiscard]] T& valor() & { return std::get<0>(m_); }
    [[nodiscard]] T&& valor() && { return std::get<0>(std::move(m_)); }
    [[nodiscard]] const T* operator->() const { return &std::get<0>(m_); }
    [[nodiscard]] T* operator->() { return &std::get<0>(m_); }
    [[nodiscard]] const T& operator*() const& { return valor(); }

    [[nodiscard]] const Falha& falha() const { return std::get<1>(m_); }
    [[nodiscard]] Falha::Tipo tipo() const { return falha().tipo; }
    [[nodiscard]] const QString& erro() const { return falha().texto; }

private:
    std::variant<T, Falha> m_;
};

// An operation that gives nothing but may fail.
template <>
class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    Resultado(Falha falha) : m_(std::move(falha)) {}

    [[nodiscard]] bool ok() const { return !m_.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Falha& falha() const { return *m_; }
    [[nodiscard]] Falha::Tipo tipo() const { return m_->tipo; }
    [[nodiscard]] const QString& erro() const { return m_->texto; }

private:
    std::optional<Falha> m_;
};

}  // namespace velora
