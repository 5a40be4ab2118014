/*
 * Converts listing JSON into catalogue entries and categories, and entries into QML maps and back.
 * Both ways of building an entry start from a default one and end in setEnderecos(), the one place
 * that writes the joined address block and the length of its icon part. icon() and url() cut the
 * block at that length and decode their half on every call, so block and length must change
 * together.
 */
#include "xt_item.h"

#include "base/json_leniente.h"

namespace velora {

XtItem XtItem::fromJson(const QString& kind, const QJsonObject& o) {
    XtItem it;
    it.kind = kind;
    it.id =
        json::texto(o.value(kind == QLatin1String("series") ? QLatin1String("series_id") : QLatin1String("stream_id")));
    it.name = json::textoOu(o, QStringLiteral("name"));
    // An empty "stream_icon" means no icon; "cover" only stands in when
    // "stream_icon" is absent or null.
    QString icone;
    // An icon present but empty still wins here, so "cover" is not consulted.
    if (const auto v = json::primeiro(o, {"stream_icon", "cover"})) icone = json::texto(*v);
    it.setEnderecos(icone.toUtf8(), json::textoOu(o, QStringLiteral("vl_url")).toUtf8());
    if (const auto adicionado = json::primeiro(o, {"added", "last_modified"}))
        it.added = json::inteiroDeTexto(*adicionado);
    // Compared as text: anything other than exactly "1" leaves the entry without replay.
    it.tvArchive = json::texto(o.value(QLatin1String("tv_archive"))) == QLatin1String("1");
    return it;
}

QVariantMap XtItem::paraQml() const {
    return {{QStringLiteral("kind"), kind},          {QStringLiteral("id"), id},
            {QStringLiteral("name"), name},          {QStringLiteral("icon"), icon().value_or(QString())},
            {QStringLiteral("url"), url()},          {QStringLiteral("added"), added},
            {QStringLiteral("tvArchive"), tvArchive}};
}

XtItem XtItem::deQml(const QVariantMap& m) {
    XtItem it;
    it.kind = m.value(QStringLiteral("kind")).toString();
    it.id = m.value(QStringLiteral("id")).toString();
    it.name = m.value(QStringLiteral("name")).toString();
    // A missing or empty "icon" becomes zero bytes, which icon() reads back as none.
    it.setEnderecos(m.value(QStringLiteral("icon")).toString().toUtf8(),
                    m.value(QStringLiteral("url")).toString().toUtf8());
    it.added = m.value(QStringLiteral("added")).toLongLong();
    it.tvArchive = m.value(QStringLiteral("tvArchive")).toBool();
    return it;
}

std::optional<QString> XtItem::icon() const {
    if (m_fimIcone == 0) return std::nullopt;
    return QString::fromUtf8(m_enderecos.constData(), qsizetype(m_fimIcone));
}

QString XtItem::url() const {
    // The cut is in bytes: with icon "abc" and url "defgh" the block holds 8 and this decodes 5
    // from offset 3.
    return QString::fromUtf8(m_enderecos.constData() + m_fimIcone, m_enderecos.size() - qsizetype(m_fimIcone));
}

void XtItem::setIcon(const std::optional<QString>& icone) {
    const QByteArray u = url().toUtf8();
    setEnderecos(icone.value_or(QString()).toUtf8(), u);
}

void XtItem::setUrl(const QString& url) {
    const QByteArray i = m_enderecos.left(qsizetype(m_fimIcone));
    setEnderecos(i, url.toUtf8());
}

void XtItem::setEnderecos(QByteArrayView iconeUtf8, QByteArrayView urlUtf8) {
    QByteArray b;
    b.reserve(iconeUtf8.size() + urlUtf8.size());
    b.append(iconeUtf8).append(urlUtf8);
    // An empty block shares Qt's static empty array and allocates nothing.
    if (b.isEmpty()) b = QByteArray();
    else b.squeeze();
    // The old block is released only here, after the new one is complete, so the arguments may
    // point into it.
    m_enderecos = std::move(b);
    // The length comes from the view itself, not from the bytes it points to.
    m_fimIcone = quint32(iconeUtf8.size());
}

XtCat XtCat::fromJson(const QJsonObject& o) {
    return {json::texto(o.value(QLatin1String("category_id"))), json::texto(o.value(QLatin1String("category_name")))};
}

QVariantList categoriasParaQml(const QList<XtCat>& categorias) {
    QVariantList r;
    r.reserve(categorias.size());
    for (const XtCat& c : categorias)
        r.append(QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("nome"), c.name}});
    return r;
}

XtCat XtCat::todos() { return {QStringLiteral("*"), QStringLiteral("Todos")}; }

}  // namespace velora
