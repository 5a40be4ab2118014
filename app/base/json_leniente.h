#pragma once
// Lenient reading of the gateway's JSON answers. Panels send numbers where text
// is expected and text where numbers are, nulls, empty strings and odd shapes;
// every reader goes through these helpers so all of them behave the same way.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>
#include <optional>

namespace velora::json {

// The value's text form, whatever its type: a whole number gives its digits
// (never 1.7e+09), booleans give "true"/"false", null and undefined give "",
// arrays and objects their compact JSON.
[[nodiscard]] QString texto(const QJsonValue& v);

// True when the key is missing or null: only then does a default apply.
[[nodiscard]] bool ausente(const QJsonObject& o, const QString& chave);

// Text form of o[chave], or `omissao` when the key is absent or null.
[[nodiscard]] QString textoOu(const QJsonObject& o, const QString& chave, const QString& omissao = {});

// The first of the keys that is present and not null, in the given order.
[[nodiscard]] std::optional<QJsonValue> primeiro(const QJsonObject& o, std::initializer_list<const char*> chaves);

// Parses bytes as JSON; gives nothing when they are not JSON.
[[nodiscard]] std::optional<QJsonValue> ler(const QByteArray& bytes);

// The text form of a JSON number: whole numbers that fit a qint64 as their
// digits, others in the shortest form that reads back as the same number.
// Shared by every reader of numbers.
[[nodiscard]] QString textoNumero(double d);

// The text parsed as a decimal integer after trimming; 0 when it does not parse.
// "Integers are read from their text form": 1700000000 and "1700000000" agree,
// while 1.5, "1.5", true and "" all give 0.
[[nodiscard]] qint64 inteiroDeTexto(const QString& texto);
[[nodiscard]] qint64 inteiroDeTexto(const QJsonValue& v);

// ---- writing --------------------------------------------------------------
// One value in Qt's compact JSON form.
[[nodiscard]] QByteArray valorCompacto(const QJsonValue& v);
// A compact JSON object whose members keep the given order (QJsonObject sorts
// its keys, and the files of the support folder have a fixed key order).
[[nodiscard]] QByteArray objetoOrdenado(const QList<QPair<QString, QJsonValue>>& membros);

}  // namespace velora::json
