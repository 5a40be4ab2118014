#pragma once
// The service's brand identity: display name, accent colour, logo and support
// contact. The hello hands over its "brand" value on every hello (silent ones
// too); the brand is kept in "brand.json" and the logo in "brand_logo.img" in
// the support folder, so the next start shows it before the first screen.
// Without a brand the app is "Velora", drawn as the "Vel" + "ora" wordmark and
// the initial-letter emblem (BrandTitulo.qml, BrandEmblema.qml).
#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>
#include <chrono>
#include <optional>

namespace velora {

class Brand {
public:
    Brand() = delete;

    static inline std::optional<QString> nome;          // none: the product name
    static inline std::optional<QColor> acento;         // none: the system accent
    static inline std::optional<QString> logo;          // the logo's address as the service gives it
    static inline std::optional<QString> logoOk;        // the address whose image is in "brand_logo.img"
    static inline std::optional<QString> suporte;       // support contact
    static inline std::optional<QString> logoFicheiro;  // "brand_logo.img" while a stored logo is in use
    static inline int versao = 0;                       // raised on every visible change

    // The logo's bounds: smaller or larger bodies are not a logo.
    static constexpr qint64 kLogoMinimo = 64;
    static constexpr qint64 kLogoMaximo = 4 * 1024 * 1024;
    // The longest name shown: a name is a title and a window title, not a
    // text. Name and support are kept whole (the support contact is copied
    // as given); only what is drawn is cut.
    static constexpr int kNomeMaximo = 60;
    static constexpr int kSuporteMaximo = 200;
    // The logo download's deadline; tests shorten it.
    static inline std::chrono::milliseconds prazoLogo{20000};

    // Restores the stored brand at start-up, after Fx::initFromSystem.
    static void carregar();
    // Takes the hello's "brand" value (none when the answer had no "brand").
    static QCoro::Task<> doServidor(std::optional<QJsonValue> valor);

    // ---- the rules, public for their tests --------------------------------
    // A value's text form, trimmed; none for none, null and empty text.
    [[nodiscard]] static std::optional<QString> texto(const QJsonValue& v);
    // "#RRGGBB", "RRGGBB" or "AARRGGBB" with an alpha of at least 0x20.
    [[nodiscard]] static std::optional<QColor> cor(const QJsonValue& v);
    // "#RRGGBB" in upper case; alpha is not written.
    [[nodiscard]] static QString hex(const QColor& c);
    // PNG, JPEG, GIF, BMP or WebP by their first bytes.
    [[nodiscard]] static bool pareceImagem(const QByteArray& bytes);
    // Name, accent, logo and support from a brand object; logoOk untouched.
    static void aplicarMapa(const QJsonObject& o);
    // The accent through Fx: the brand's, or the system's again.
    static void pintar();
    // Writes "brand.json" (errors ignored).
    static void guardar();
    // "brand.json" as written from the brand held now, and as read back into
    // it (name, accent, logo, support and logo_ok); false, changing nothing,
    // when the bytes are not a JSON object.
    [[nodiscard]] static QByteArray conteudo();
    static bool aplicarFicheiro(const QByteArray& bytes);
    // Fetches, checks and stores the logo, or removes it when the brand has
    // none; true when the logo on screen changed.
    static QCoro::Task<bool> tratarLogo();

    [[nodiscard]] static QString ficheiro();      // "brand.json"
    [[nodiscard]] static QString ficheiroLogo();  // "brand_logo.img"

    // The name where the product names itself, whole.
    [[nodiscard]] static QString nomeOuProduto() { return nome.value_or(QStringLiteral("Velora")); }
    // As drawn (screens, window title): cut to kNomeMaximo characters with an
    // ellipsis; the support contact likewise to kSuporteMaximo.
    [[nodiscard]] static QString nomeNoEcra();
    [[nodiscard]] static QString suporteNoEcra();
    // The emblem's letter: the first character of the name, or "V".
    [[nodiscard]] static QString inicial();

    // Back to no brand (tests).
    static void reiniciar();
};

}  // namespace velora
