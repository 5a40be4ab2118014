/*
 * One static table ties each mirrored property to its libmpv name and value format; it is handed
 * out whole as a span or searched by enum value for a name.
 */
#include "propriedades_mpv.h"

namespace velora {
namespace {

constexpr DefinicaoProp kTabela[] = {
    {PropMpv::Posicao, "time-pos", MPV_FORMAT_DOUBLE},
    {PropMpv::Duracao, "duration", MPV_FORMAT_DOUBLE},
    {PropMpv::Pausa, "pause", MPV_FORMAT_FLAG},
    {PropMpv::Volume, "volume", MPV_FORMAT_DOUBLE},
    {PropMpv::Faixas, "track-list", MPV_FORMAT_NODE},
    // Track selections as text: an id, or the choices "auto" and "no".
    {PropMpv::FaixaAudio, "aid", MPV_FORMAT_STRING},
    {PropMpv::FaixaLegendas, "sid", MPV_FORMAT_STRING},
    {PropMpv::Ocioso, "idle-active", MPV_FORMAT_FLAG},
    {PropMpv::ACarregar, "paused-for-cache", MPV_FORMAT_FLAG},
};

}  // namespace

std::span<const DefinicaoProp> propriedadesObservadas() { return kTabela; }

const char* nomeMpv(PropMpv prop) {
    for (const auto& d : kTabela)
        if (d.prop == prop) return d.nome;
    // Reached only by a value without a row in the table; the result is then empty, never null.
    return "";
}

}  // namespace velora
