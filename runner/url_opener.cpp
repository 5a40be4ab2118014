/*
 * Hands URLs to the desktop and separately reduces text to https pages on listed hosts; open()
 * does no checking of its own.
 */
#include "url_opener.h"

#include "velora/build_settings.h"

#include <QDesktopServices>

namespace velora::runner {

bool DesktopUrlOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

QStringList allowedWebHosts() { return {QString::fromUtf8(config::youtubeHost), QString::fromUtf8(config::tmdbHost)}; }

QUrl allowedExternalUrl(const QString& text, const QStringList& allowedHosts) {
    // QUrl lower-cases the scheme; the rule is about the scheme as written.
    if (!text.startsWith(QLatin1String("https:"))) return {};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != QLatin1String("https")) return {};
    // The encoded form compares international names in ASCII. The match is exact, so a subdomain
    // needs its own entry in the list.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty() || !allowedHosts.contains(host)) return {};
    return url;
}

}  // namespace velora::runner
