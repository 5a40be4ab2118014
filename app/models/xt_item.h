#pragma once
// The two catalogue types almost every screen uses: an entry of a listing and
// a category. Both are plain values, immutable once built.
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>

namespace velora {

// One catalogue entry: a live channel or radio station ("live"), a film
// ("movie") or a series ("series").
struct XtItem {
    QString kind;  // the kind that was asked for; not in the JSON
    QString id;    // "series_id" for series, "stream_id" otherwise
    QString name;
    qint64 added = 0;        // seconds since 1970-01-01 UTC, 0 when unknown
    bool tvArchive = false;  // the channel can replay past programmes

private:
    // Where the icon ends in m_enderecos (below). Declared here, it fills the
    // padding after tvArchive: 8 bytes less per item of a 150 000-item list.
    quint32 m_fimIcone = 0;

public:
    // The icon's address: never an empty text, none instead.
    [[nodiscard]] std::optional<QString> icon() const;
    // The playable address the gateway adds ("vl_url").
    [[nodiscard]] QString url() const;
    void setIcon(const std::optional<QString>& icone);  // an empty text is none
    void setUrl(const QString& url);
    // Both at once, from UTF-8 (the listing reader has them so).
    void setEnderecos(QByteArrayView iconeUtf8, QByteArrayView urlUtf8);

    // Builds the entry from one element of a listing (the lenient rules of
    // json_leniente.h). The fast listing reader gives the same result.
    [[nodiscard]] static XtItem fromJson(const QString& kind, const QJsonObject& o);

    // The item as QML passes it around ("kind", "id", "name", "icon" ("" for
    // none), "url", "added", "tvArchive"), and back; missing keys give the
    // defaults.
    [[nodiscard]] QVariantMap paraQml() const;
    [[nodiscard]] static XtItem deQml(const QVariantMap& m);

    friend bool operator==(const XtItem&, const XtItem&) = default;

private:
    // The two addresses are read only when a tile is drawn or played, but a
    // listing keeps 150 000 of them: as one UTF-8 block ("icon" then "url")
    // they cost a third of two UTF-16 texts with a header each.
    QByteArray m_enderecos;
};

// One category. "*" / "Todos" stands for all categories of a kind and is never
// sent to the gateway.
struct XtCat {
    QString id;
    QString name;

    [[nodiscard]] static XtCat fromJson(const QJsonObject& o);
    [[nodiscard]] static XtCat todos();
    [[nodiscard]] bool eTodos() const { return id == QLatin1String("*"); }

    friend bool operator==(const XtCat&, const XtCat&) = default;
};

// Categories as QML reads them: [{"id", "nome"}] in order. A state builds this
// once per list and returns the copy: QML reads a list property again for
// each element a loop visits, which would make each visit build it anew.
[[nodiscard]] QVariantList categoriasParaQml(const QList<XtCat>& categorias);

}  // namespace velora

// Lists of 150 000 items grow by moving memory, not by copying each item.
Q_DECLARE_TYPEINFO(velora::XtItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(velora::XtCat, Q_RELOCATABLE_TYPE);
