#pragma once
// Opening web pages in the user's browser, and the rule for which pages the
// app may open at all.
#include <QStringList>
#include <QUrl>

namespace velora::runner {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop accepted the request to open the page.
    [[nodiscard]] virtual bool open(const QUrl& url) = 0;
};

// The desktop's URL opener (xdg-open on Linux).
class DesktopUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool open(const QUrl& url) override;
};

// The hosts the app may send the user to: the trailer and film-page sites.
[[nodiscard]] QStringList allowedWebHosts();

// Parses text as an absolute URL the app may open: the scheme must be exactly
// "https" (as written) and the host exactly one of allowedHosts. Anything else
// gives an invalid QUrl.
[[nodiscard]] QUrl allowedExternalUrl(const QString& text, const QStringList& allowedHosts);

}  // namespace velora::runner
