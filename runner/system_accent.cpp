/*
 * Gets the accent colour with an asynchronous D-Bus call and packs it into one integer. read()
 * goes to ask(), which tries ReadOne and repeats itself with Read when that method is unknown;
 * accentFromSetting() unwraps the reply and argbFromComponents() checks and packs it. Any other
 * failure on the way ends in fallBack(), which takes the palette colour.
 */
#include "system_accent.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace velora::runner {
namespace {

std::optional<qint64> channel255(double c) {
    // NaN makes both range comparisons false, so isfinite is what rejects it.
    if (!std::isfinite(c) || c < 0.0 || c > 1.0) return std::nullopt;
    return static_cast<qint64>(std::round(c * 255.0));  // std::round: halves away from zero
}

// The portal answers the setting as a variant holding a (ddd) structure;
// the older Read method wraps that variant in one more.
std::optional<Argb> accentFromSetting(QVariant v) {
    // A variant can arrive as a QDBusVariant or still undecoded inside a QDBusArgument, so both
    // forms are peeled. ReadOne needs one pass and Read two; nesting deeper than the bound fails
    // the checks below.
    for (int depth = 0; depth < 3; ++depth) {
        if (v.userType() == qMetaTypeId<QDBusVariant>()) {
            v = qvariant_cast<QDBusVariant>(v).variant();
            continue;
        }
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = qvariant_cast<QDBusArgument>(v);
            if (arg.currentType() == QDBusArgument::VariantType) {
                QDBusVariant inner;
                arg >> inner;
                v = inner.variant();
                continue;
            }
        }
        break;
    }
    if (v.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto arg = qvariant_cast<QDBusArgument>(v);
    // Checked before extraction, since the reads below fit only a structure of three doubles.
    if (arg.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    // -1 lies outside 0..1, so a component left unset makes the colour unusable instead of black.
    double r = -1, g = -1, b = -1;
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    return argbFromComponents(r, g, b);
}

QColor applicationHighlight() {
    // The palette needs a QGuiApplication; without one the invalid QColor makes fallBack() report
    // no colour.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return QGuiApplication::palette().color(QPalette::Highlight);
}

}  // namespace

std::optional<Argb> argbFromComponents(double red, double green, double blue) {
    const auto r = channel255(red), g = channel255(green), b = channel255(blue);
    if (!r || !g || !b) return std::nullopt;
    // Each factor shifts a component into its byte: 1.0, 0.5 and 0.0 become 255, 128 and 0, giving
    // 0xFFFF8000.
    return Argb(0xFF000000) + *r * 65536 + *g * 256 + *b;
}

PortalAccentSource::PortalAccentSource(QDBusConnection bus, PaletteAccent paletteAccent, int timeoutMs, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      paletteAccent_(paletteAccent ? std::move(paletteAccent) : PaletteAccent(applicationHighlight)),
      timeoutMs_(timeoutMs) {}

void PortalAccentSource::read(Done done) {
    // Without a bus, done runs before read() returns; otherwise it waits for the reply.
    if (!bus_.isConnected()) {
        fallBack(done);
        return;
    }
    ask(QStringLiteral("ReadOne"), std::move(done));
}

void PortalAccentSource::ask(const QString& method, Done done) {
    auto msg = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                              QString::fromLatin1(kInterface), method);
    msg << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Portals older than version 2 only know Read.
            if (method == QLatin1String("ReadOne") &&
                reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                // Taken only after ReadOne, so an unknown Read falls back instead of asking again.
                ask(QStringLiteral("Read"), done);
                return;
            }
            fallBack(done);
            return;
        }
        const auto args = reply.arguments();
        const auto accent = args.isEmpty() ? std::nullopt : accentFromSetting(args.first());
        if (accent) done(accent);
        else fallBack(done);
    });
}

void PortalAccentSource::fallBack(const Done& done) const {
    const QColor c = paletteAccent_().toRgb();
    if (!c.isValid()) {
        done(std::nullopt);
        return;
    }
    done(Argb(0xFF000000) + Argb(c.red()) * 65536 + Argb(c.green()) * 256 + Argb(c.blue()));
}

}  // namespace velora::runner
