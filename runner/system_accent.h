#pragma once
// The system accent colour, as 0xAARRGGBB with alpha 0xFF.
//
// On Linux the desktop portal's "accent-color" setting is read first; when the
// portal is missing or has no usable value, the application palette's
// highlight colour stands in; when that is not a valid colour, there is none.
#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>

namespace velora::runner {

using Argb = qint64;

// Components in 0..1; each becomes component × 255 rounded half away from
// zero. Out of range (or not a number) means the colour cannot be used.
[[nodiscard]] std::optional<Argb> argbFromComponents(double red, double green, double blue);

class AccentSource {
public:
    using Done = std::function<void(std::optional<Argb>)>;
    virtual ~AccentSource() = default;
    // Calls done exactly once, on the caller's thread, possibly later.
    virtual void read(Done done) = 0;
};

class PortalAccentSource final : public QObject, public AccentSource {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* kNamespace = "org.freedesktop.appearance";
    static constexpr const char* kKey = "accent-color";

    using PaletteAccent = std::function<QColor()>;

    // paletteAccent defaults to the application palette's highlight colour.
    explicit PortalAccentSource(QDBusConnection bus, PaletteAccent paletteAccent = {}, int timeoutMs = 2000,
                                QObject* parent = nullptr);

    void read(Done done) override;

private:
    void ask(const QString& method, Done done);
    void fallBack(const Done& done) const;

    QDBusConnection bus_;
    PaletteAccent paletteAccent_;
    int timeoutMs_;
};

}  // namespace velora::runner
