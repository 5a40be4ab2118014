/*
 * Reads JSON values without insisting on their type, so a number sent as text, or the reverse,
 * still works. What has no sensible reading becomes empty text, 0 or nothing instead of an error,
 * and the lookups by key treat null like a missing key.
 */
#include "json_leniente.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace velora::json {

QString texto(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers keep their digits; 2^63 bounds what fits a qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return QString::number(static_cast<qint64>(d));
        // Seventeen significant digits are enough to read the same double back, though 0.1 then
        // shows as 0.10000000000000001.
        return QString::number(d, 'g', 17);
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

// Only a missing or null value gives way to the default; an empty text is kept.
QString textoOu(const QJsonObject& o, const QString& chave, const QString& omissao) {
    return ausente(o, chave) ? omissao : texto(o.value(chave));
}

// With the keys end and stop, {"end": null, "stop": "10:00"} gives "10:00".
std::optional<QJsonValue> primeiro(const QJsonObject& o, std::initializer_list<const char*> chaves) {
    for (const char* k : chaves) {
        const QString chave = QString::fromLatin1(k);
        if (!ausente(o, chave)) return o.value(chave);
    }
    return std::nullopt;
}

qint64 inteiro(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        // The fraction is dropped towards zero, so -2.9 gives -2, while the text "2.9" below is
        // not an integer and gives 0.
        return static_cast<qint64>(d);
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

std::optional<QJsonValue> ler(const QByteArray& bytes) {
    // QJsonDocument only takes arrays and objects at the top; wrap the bytes so
    // that a bare value ("true", 3, "x") is read too.
    QJsonParseError erro{};
    QByteArray envolto;
    envolto.reserve(bytes.size() + 2);
    envolto.append('[').append(bytes).append(']');
    const auto doc = QJsonDocument::fromJson(envolto, &erro);
    // The size test refuses what only the wrapping made valid: no bytes become [] with no element,
    // and 1,2 becomes a list of two.
    if (erro.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().at(0);
}

}  // namespace velora::json
