#pragma once
// The build settings as the app reads them. Release builds take them only from
// the generated header; builds with test seams let a test process point them
// elsewhere (its own simulator) through environment variables or setters.
#include <QByteArray>
#include <QString>

namespace velora {

struct Definicoes {
    QString gatewayUrl;     // scheme and host, no trailing slash
    QString gatewayKey;     // X-Api-Key
    QString signingSecret;  // key of the request signature
    QString vpnAllocUrl;
    QString youtubeHost;
    QString tmdbHost;
    QString extraCaFile;       // extra trusted CA (demo and test builds only)
    QString downloadDomain;    // the trusted domain of update installers
    QString chaveAtualizacao;  // the Ed25519 public key (hex) that signs updates

    [[nodiscard]] static const Definicoes& atual();
    // Test seam: replaces the settings for the rest of the process.
    static void substituirParaTestes(const Definicoes& d);
};

}  // namespace velora
