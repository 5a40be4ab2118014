#pragma once
// Standard method codec of the platform channel: a call is a method name plus
// one argument; a reply is success with a value, an error with code, message
// and details, or "not implemented" (encoded as no bytes at all).
//
// Values: nothing (invalid QVariant), bool, 64-bit integer, text, and a map of
// text to value. Anything else cannot be encoded.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace velora::canal {

struct Chamada {
    QString metodo;
    QVariant argumento;  // invalid QVariant = nothing
};

struct Resposta {
    enum class Tipo { Sucesso, Erro, NaoImplementado };
    Tipo tipo = Tipo::NaoImplementado;
    QVariant valor;     // success value
    QString codigo;     // error code
    QVariant mensagem;  // error message (text or nothing)
    QVariant detalhes;  // error details (any value or nothing)

    [[nodiscard]] static Resposta sucesso(const QVariant& v = {});
    [[nodiscard]] static Resposta erro(const QString& codigo, const QVariant& mensagem = {},
                                       const QVariant& detalhes = {});
    [[nodiscard]] static Resposta naoImplementado();
    [[nodiscard]] bool ok() const { return tipo == Tipo::Sucesso; }
};

[[nodiscard]] QByteArray codificarValor(const QVariant& v);
[[nodiscard]] std::optional<QVariant> descodificarValor(const QByteArray& bytes);

[[nodiscard]] QByteArray codificarChamada(const Chamada& c);
[[nodiscard]] std::optional<Chamada> descodificarChamada(const QByteArray& bytes);

[[nodiscard]] QByteArray codificarResposta(const Resposta& r);
// Malformed bytes decode to nothing; callers treat that like an error reply.
[[nodiscard]] std::optional<Resposta> descodificarResposta(const QByteArray& bytes);

}  // namespace velora::canal
