/*
 * Turns values, calls and replies into tagged bytes and back over a QDataStream. Two recursive
 * helpers do the work: one writes a QVariant as a tag byte plus payload, the other reads exactly
 * one such value and leaves the stream just behind it. The encoders and decoders put a method name
 * or an envelope byte in front, so fields must be read in the order they were written. Both sides
 * must pin the same stream version before the first field.
 */
#include "codec.h"

#include <QDataStream>
#include <QIODevice>

namespace velora::canal {
namespace {

// Type tags of the wire format.
enum Tag : quint8 { Nada = 0, Verdadeiro = 1, Falso = 2, Inteiro = 3, Texto = 4, Mapa = 5 };
enum Envelope : quint8 { Sucesso = 0, Erro = 1 };
// The outermost value is at depth 0, so a scalar inside 16 nested maps sits at depth 16 and
// passes; one map more puts it at 17 and is refused. This also bounds the recursion on hostile
// nesting.
constexpr int kProfundidadeMaxima = 16;

// On false, the stream may already hold part of the value, so callers must discard the buffer.
bool escrever(QDataStream& out, const QVariant& v, int profundidade) {
    if (profundidade > kProfundidadeMaxima) return false;
    if (!v.isValid() || v.isNull()) {
        out << quint8(Nada);
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: out << quint8(v.toBool() ? Verdadeiro : Falso); return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    // Integer widths are not kept: an Int 7 becomes tag 3 plus eight bytes and reads back as a
    // 64-bit integer.
    case QMetaType::ULong: out << quint8(Inteiro) << qint64(v.toLongLong()); return true;
    case QMetaType::QString: out << quint8(Texto) << v.toString().toUtf8(); return true;
    case QMetaType::QVariantMap: {
        const auto m = v.toMap();
        out << quint8(Mapa) << quint32(m.size());
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            out << it.key().toUtf8();
            if (!escrever(out, it.value(), profundidade + 1)) return false;
        }
        return true;
    }
    default: return false;
    }
}

std::optional<QVariant> ler(QDataStream& in, int profundidade) {
    if (profundidade > kProfundidadeMaxima) return std::nullopt;
    quint8 tag = 0;
    in >> tag;
    // A failed read leaves tag at 0, which equals Nada; without this check truncated input would
    // pass as a valid "nothing".
    if (in.status() != QDataStream::Ok) return std::nullopt;
    switch (tag) {
    // An optional holding an invalid QVariant, which is distinct from nullopt, the sign of
    // failure.
    case Nada: return QVariant();
    case Verdadeiro: return QVariant(true);
    case Falso: return QVariant(false);
    case Inteiro: {
        qint64 n = 0;
        in >> n;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        return QVariant(n);
    }
    case Texto: {
        QByteArray b;
        in >> b;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        return QVariant(QString::fromUtf8(b));
    }
    case Mapa: {
        quint32 n = 0;
        in >> n;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        QVariantMap m;
        // The count comes from the input and nothing is reserved for it; if it exceeds the entries
        // present, the first failed read ends the loop.
        for (quint32 i = 0; i < n; ++i) {
            QByteArray k;
            in >> k;
            if (in.status() != QDataStream::Ok) return std::nullopt;
            auto valor = ler(in, profundidade + 1);
            if (!valor) return std::nullopt;
            // For a repeated key the last value wins.
            m.insert(QString::fromUtf8(k), *valor);
        }
        return QVariant(m);
    }
    default: return std::nullopt;
    }
}

// Every stream of the wire format uses one fixed version.
void fixarVersao(QDataStream& s) { s.setVersion(QDataStream::Qt_6_4); }

}  // namespace

Resposta Resposta::sucesso(const QVariant& v) { return {Tipo::Sucesso, v, {}, {}, {}}; }
Resposta Resposta::erro(const QString& codigo, const QVariant& mensagem, const QVariant& detalhes) {
    return {Tipo::Erro, {}, codigo, mensagem, detalhes};
}
Resposta Resposta::naoImplementado() { return {}; }

QByteArray codificarValor(const QVariant& v) {
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    fixarVersao(out);
    // Even "nothing" takes one tag byte, so an empty result can only mean failure.
    if (!escrever(out, v, 0)) return {};
    return b;
}

std::optional<QVariant> descodificarValor(const QByteArray& bytes) {
    QDataStream in(bytes);
    fixarVersao(in);
    auto v = ler(in, 0);
    // Leftover bytes are refused: 01 decodes to true, 01 00 to nullopt.
    if (!v || !in.atEnd()) return std::nullopt;
    return v;
}

QByteArray codificarChamada(const Chamada& c) {
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    fixarVersao(out);
    out << c.metodo.toUtf8();
    if (!escrever(out, c.argumento, 0)) return {};
    return b;
}

std::optional<Chamada> descodificarChamada(const QByteArray& bytes) {
    QDataStream in(bytes);
    fixarVersao(in);
    QByteArray metodo;
    in >> metodo;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    auto arg = ler(in, 0);
    if (!arg || !in.atEnd()) return std::nullopt;
    return Chamada{QString::fromUtf8(metodo), *arg};
}

QByteArray codificarResposta(const Resposta& r) {
    QByteArray b;
    if (r.tipo == Resposta::Tipo::NaoImplementado) return b;
    QDataStream out(&b, QIODevice::WriteOnly);
    fixarVersao(out);
    if (r.tipo == Resposta::Tipo::Sucesso) {
        out << quint8(Sucesso);
        if (!escrever(out, r.valor, 0)) return {};
    } else {
        // Code "E" without message or details gives 01, a four-byte length of 1, 45, then 00 00:
        // eight bytes.
        out << quint8(Erro) << r.codigo.toUtf8();
        if (!escrever(out, r.mensagem, 0) || !escrever(out, r.detalhes, 0)) return {};
    }
    return b;
}

std::optional<Resposta> descodificarResposta(const QByteArray& bytes) {
    // Must precede the envelope read, which would fail on empty input.
    if (bytes.isEmpty()) return Resposta::naoImplementado();
    QDataStream in(bytes);
    fixarVersao(in);
    quint8 env = 0;
    in >> env;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    if (env == Sucesso) {
        auto v = ler(in, 0);
        if (!v || !in.atEnd()) return std::nullopt;
        return Resposta::sucesso(*v);
    }
    if (env == Erro) {
        QByteArray codigo;
        in >> codigo;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        auto msg = ler(in, 0);
        if (!msg) return std::nullopt;
        auto det = ler(in, 0);
        if (!det || !in.atEnd()) return std::nullopt;
        return Resposta::erro(QString::fromUtf8(codigo), *msg, *det);
    }
    return std::nullopt;
}

}  // namespace velora::canal
