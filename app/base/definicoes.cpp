/*
 * Builds the settings on the first call of atual() and keeps them for the process. With
 * VELORA_TEST_SEAMS, environment variables override some fields at that moment, so they must be
 * set before the first read.
 */
#include "definicoes.h"

#include <velora/build_settings.h>

#include <QtGlobal>
#include <optional>

namespace velora {
namespace {

Definicoes compiladas() {
    // Filled by position: the order must match the fields of Definicoes, and since all are QString
    // a swap would still compile.
    Definicoes d{QString::fromUtf8(config::gatewayUrl),     QString::fromUtf8(config::gatewayKey),
                 QString::fromUtf8(config::signingSecret),  QString::fromUtf8(config::vpnAllocUrl),
                 QString::fromUtf8(config::youtubeHost),    QString::fromUtf8(config::tmdbHost),
                 QString::fromUtf8(config::extraCaFile),    QString::fromUtf8(config::downloadDomain),
                 QString::fromUtf8(config::updatePublicKey)};
#ifdef VELORA_TEST_SEAMS
    auto trocar = [](QString& campo, const char* variavel) {
        // A variable set to an empty value still replaces the field.
        if (qEnvironmentVariableIsSet(variavel)) campo = qEnvironmentVariable(variavel);
    };
    trocar(d.gatewayUrl, "VELORA_TEST_GATEWAY_URL");
    trocar(d.gatewayKey, "VELORA_TEST_GATEWAY_KEY");
    trocar(d.signingSecret, "VELORA_TEST_SIGNING_SECRET");
    trocar(d.extraCaFile, "VELORA_TEST_CA_FILE");
    trocar(d.vpnAllocUrl, "VELORA_TEST_VPN_URL");
    trocar(d.downloadDomain, "VELORA_TEST_DOWNLOAD_DOMAIN");
#endif
    return d;
}

std::optional<Definicoes>& guardadas() {
    static std::optional<Definicoes> d;
    return d;
}

}  // namespace

const Definicoes& Definicoes::atual() {
    auto& d = guardadas();
    if (!d) d = compiladas();
    return *d;
}

// Once settings exist this assigns in place, so references already taken from atual() see the new
// values; called earlier, it keeps compiladas() from running.
void Definicoes::substituirParaTestes(const Definicoes& d) { guardadas() = d; }

}  // namespace velora
