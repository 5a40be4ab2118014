#pragma once
// An update the service offers: the answer of the update check as a typed value.
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace velora {

struct OfertaAtualizacao {
    Q_GADGET
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(bool temSha256 READ temSha256)
    Q_PROPERTY(QString sha256 READ sha256Texto)

public:
    // The answer's values in their text form. A missing or null "version" or
    // "url" is the text "null", which no check accepts as a version or an
    // address; a missing or null "notes" is "".
    QString version;
    QString url;
    QString notes;
    // Present only when the answer carries a non-null "sha256".
    std::optional<QString> sha256;

    [[nodiscard]] bool temSha256() const { return sha256.has_value(); }
    [[nodiscard]] QString sha256Texto() const { return sha256.value_or(QString()); }

    // The offer in an update check's answer: none unless the answer is an
    // object whose "update" is exactly true.
    [[nodiscard]] static std::optional<OfertaAtualizacao> deResposta(const QJsonObject& resposta);
    // The offer as a map of its keys ("version", "url", "notes", and "sha256"
    // only when present), for views that take plain values.
    [[nodiscard]] QVariantMap paraMapa() const;

    friend bool operator==(const OfertaAtualizacao&, const OfertaAtualizacao&) = default;
};

}  // namespace velora

Q_DECLARE_METATYPE(velora::OfertaAtualizacao)
