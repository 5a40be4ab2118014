/*
 * Rewrites a JSON answer so that the texts meant for display carry an image tag and bold markup.
 * The answer is parsed, walked and written again by two functions that call each other: one goes
 * through containers, the other decides by key what happens to a member. Along the way they pass
 * down the enclosing key and a flag that stays set below "epg_listings", where titles and
 * descriptions are in base64.
 */
#include "marcacao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace velora::sim::marcacao {

namespace {

// Members that hold text shown as it is, wherever they sit.
const QSet<QString>& chavesDeTexto() {
    static const QSet<QString> chaves{
        QStringLiteral("name"),        QStringLiteral("category_name"), QStringLiteral("title"),
        QStringLiteral("description"), QStringLiteral("plot"),          QStringLiteral("overview"),
        QStringLiteral("cast"),        QStringLiteral("actors"),        QStringLiteral("director"),
        QStringLiteral("genre"),       QStringLiteral("country"),       QStringLiteral("o_name"),
        QStringLiteral("short"),       QStringLiteral("comp"),          QStringLiteral("support")};
    return chaves;
}

QString textoDe(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    const double d = v.toDouble();
    // Whole numbers lose their decimals: 2.0 gives "2", while 45.5 stays "45.5".
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
}

// A value found under the key `chave` (an array's elements under the array's).
QJsonValue percorrer(const QJsonValue& v, const QString& chave, const QString& endereco, bool naGuia);

// One member's value, given its key and the key its object sits under.
QJsonValue membro(const QString& chave, const QString& pai, const QJsonValue& v, const QString& endereco, bool naGuia) {
    const bool base64 = naGuia && (chave == QLatin1String("title") || chave == QLatin1String("description"));
    // Has to come before the general text check, which also knows these two keys and would put
    // markup around the encoded text, leaving it undecodable.
    if (base64 && v.isString()) {
        const QString texto = QString::fromUtf8(QByteArray::fromBase64(v.toString().toLatin1()));
        return QString::fromLatin1(marcar(texto, endereco).toUtf8().toBase64());
    }
    if (v.isString() && chavesDeTexto().contains(chave)) return marcar(v.toString(), endereco);
    // Minutes and goals may come as numbers; the app shows their text form.
    const bool numeroMostrado =
        chave == QLatin1String("minute") ||
        (pai == QLatin1String("score") && (chave == QLatin1String("h") || chave == QLatin1String("a")));
    // The number becomes a string. In {"score":{"h":2}} the 2 is marked, but an "h" under another
    // key is not.
    if (numeroMostrado && (v.isString() || v.isDouble())) return marcar(textoDe(v), endereco);
    // These lists may hold bare strings, which percorrer() would return unmarked because an
    // element has no key of its own.
    if (v.isArray() && (chave == QLatin1String("chs") || chave == QLatin1String("subtitles"))) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray()) a.append(e.isString() ? QJsonValue(marcar(e.toString(), endereco)) : e);
        return a;
    }
    return percorrer(v, chave, endereco, naGuia || chave == QLatin1String("epg_listings"));
}

QJsonValue percorrer(const QJsonValue& v, const QString& chave, const QString& endereco, bool naGuia) {
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray()) a.append(percorrer(e, chave, endereco, naGuia));
        return a;
    }
    if (!v.isObject()) return v;
    const QJsonObject o = v.toObject();
    QJsonObject r;
    for (auto it = o.begin(); it != o.end(); ++it)
        r.insert(it.key(), membro(it.key(), chave, it.value(), endereco, naGuia));
    return r;
}

}  // namespace

QString marcar(const QString& texto, const QString& endereco) {
    // arg() runs before the text is joined, so a %1 inside the text stays as it is.
    return QStringLiteral("<img src=\"%1\"><b>").arg(endereco) + texto + QStringLiteral("</b>");
}

QByteArray aplicar(const QByteArray& json, const QString& endereco) {
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError) return json;
    const QJsonValue marcado =
        percorrer(d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object()), QString(), endereco, false);
    const QJsonDocument r = marcado.isArray() ? QJsonDocument(marcado.toArray()) : QJsonDocument(marcado.toObject());
    // QJsonObject sorts its members by key, so order and spacing can differ from the input even
    // where nothing was marked.
    return r.toJson(QJsonDocument::Compact);
}

}  // namespace velora::sim::marcacao
