/*
 * Turns the service's JSON entries into catalogue items and categories, and carries items to and
 * from the maps QML works with. Reading is lenient: nothing here rejects an entry, so callers get
 * an item even when fields are missing. The map keys are a contract between paraQml and deQml, and
 * a key renamed in one must be renamed in the other.
 */
#include "xt_item.h"

#include "base/json_leniente.h"

namespace velora {

XtItem XtItem::fromJson(const QString& kind, const QJsonObject& o) {
    XtItem it;
    it.kind = kind;
    // The id's key depends on the kind: "series" reads "series_id", and every other kind, such as
    // "live", reads "stream_id".
    it.id = json::texto(o.value(kind == QLatin1String("series") ? QLatin1String("series_id")
                                                                  : QLatin1String("stream_id")));
    it.name = json::textoOu(o, QStringLiteral("name"));
    // An empty "stream_icon" means no icon; "cover" only stands in when
    // "stream_icon" is absent or null.
    if (const auto icone = json::primeiro(o, {"stream_icon", "cover"})) {
        QString t = json::texto(*icone);
        if (!t.isEmpty()) it.icon = std::move(t);
    }
    it.url = json::textoOu(o, QStringLiteral("vl_url"));
    if (const auto adicionado = json::primeiro(o, {"added", "last_modified"}))
        it.added = json::inteiroDeTexto(*adicionado);
    // Only a value that reads as exactly "1" marks an archive.
    it.tvArchive = json::texto(o.value(QLatin1String("tv_archive"))) == QLatin1String("1");
    return it;
}

QVariantMap XtItem::paraQml() const {
    return {{QStringLiteral("kind"), kind},         {QStringLiteral("id"), id},
            {QStringLiteral("name"), name},         {QStringLiteral("icon"), icon.value_or(QString())},
            {QStringLiteral("url"), url},           {QStringLiteral("added"), added},
            {QStringLiteral("tvArchive"), tvArchive}};
}

// Missing keys give empty texts, 0 and false. An empty icon text becomes no icon again, undoing
// what paraQml did, so an item without one survives the round trip unchanged.
XtItem XtItem::deQml(const QVariantMap& m) {
    XtItem it;
    it.kind = m.value(QStringLiteral("kind")).toString();
    it.id = m.value(QStringLiteral("id")).toString();
    it.name = m.value(QStringLiteral("name")).toString();
    if (QString icone = m.value(QStringLiteral("icon")).toString(); !icone.isEmpty()) it.icon = std::move(icone);
    it.url = m.value(QStringLiteral("url")).toString();
    it.added = m.value(QStringLiteral("added")).toLongLong();
    it.tvArchive = m.value(QStringLiteral("tvArchive")).toBool();
    return it;
}

XtCat XtCat::fromJson(const QJsonObject& o) {
    return {json::texto(o.value(QLatin1String("category_id"))), json::texto(o.value(QLatin1String("category_name")))};
}

XtCat XtCat::todos() { return {QStringLiteral("*"), QStringLiteral("Todos")}; }

}  // namespace velora
