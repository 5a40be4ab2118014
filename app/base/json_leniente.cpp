#include "json_leniente.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>
#include <limits>

namespace velora::json {

namespace {

// A number that is a whole qint64, read without going through a double.
std::optional<qint64> inteiroExato(const QJsonValue& v) {
    constexpr qint64 kSentinela = std::numeric_limits<qint64>::min();
    const qint64 n = v.toInteger(kSentinela);
    if (n != kSentinela) return n;
    // The sentinel itself is a valid value too.
    if (v.toDouble() == -9223372036854775808.0) return kSentinela;
    return std::nullopt;
}

}  // namespace

QString textoNumero(double d) {
    // Whole numbers that fit a qint64 keep their digits.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return QString::number(static_cast<qint64>(d));
    // The shortest text that reads back as the same number: a rating of 6.199
    // stays "6.199", not "6.1989999999999998".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString texto(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Integer literals are kept exactly (ids beyond 2^53 must not change
        // their last digits on the way through a double).
        if (const auto n = inteiroExato(v)) return QString::number(*n);
        return textoNumero(v.toDouble());
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    }
    return {};
}

bool ausente(const QJsonObject& o, const QString& chave) {
    const auto it = o.constFind(chave);
    return it == o.constEnd() || it->isNull() || it->isUndefined();
}

QString textoOu(const QJsonObject& o, const QString& chave, const QString& omissao) {
    return ausente(o, chave) ? omissao : texto(o.value(chave));
}

std::optional<QJsonValue> primeiro(const QJsonObject& o, std::initializer_list<const char*> chaves) {
    for (const char* k : chaves) {
        const QString chave = QString::fromLatin1(k);
        if (!ausente(o, chave)) return o.value(chave);
    }
    return std::nullopt;
}

std::optional<QJsonValue> ler(const QByteArray& bytes) {
    // QJsonDocument only takes arrays and objects at the top; wrap the bytes so
    // that a bare value ("true", 3, "x") is read too.
    QJsonParseError erro{};
    QByteArray envolto;
    envolto.reserve(bytes.size() + 2);
    envolto.append('[').append(bytes).append(']');
    const auto doc = QJsonDocument::fromJson(envolto, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().at(0);
}

qint64 inteiroDeTexto(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

qint64 inteiroDeTexto(const QJsonValue& v) { return inteiroDeTexto(texto(v)); }

QByteArray valorCompacto(const QJsonValue& v) {
    // A one-element array is the shortest way to Qt's own compact form of any value.
    QByteArray b = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return b.mid(1, b.size() - 2);
}

QByteArray objetoOrdenado(const QList<QPair<QString, QJsonValue>>& membros) {
    QByteArray out("{");
    for (qsizetype i = 0; i < membros.size(); ++i) {
        if (i) out += ',';
        out += valorCompacto(membros[i].first);
        out += ':';
        out += valorCompacto(membros[i].second);
    }
    out += '}';
    return out;
}

}  // namespace velora::json
