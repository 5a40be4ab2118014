#include "motor_mpv.h"



namespace velora {

MotorMpv::MotorMpv() : m_handle(mpv_create()) {
    if (!m_handle) return;
    // The video item draws through the render API; the decoder settings are
    // the video view's own ("vo" "libmpv", "hwdec" "auto", "vid" "auto"),
    // applied here, when the player is made, and not when a view attaches,
    // so that whatever the screen sets afterwards (live streams' "hwdec" "no")
    // is the setting that holds.
    mpv_set_option_string(m_handle, "vo", "libmpv");
    mpv_set_option_string(m_handle, "hwdec", "auto");
    mpv_set_option_string(m_handle, "vid", "auto");
    // Stay loaded after the end and when nothing is loaded, so the screen
    // keeps its player until it closes.
    mpv_set_option_string(m_handle, "idle", "yes");
    mpv_set_option_string(m_handle, "keep-open", "yes");
    // A computer without a working audio device still plays the picture at
    // its pace instead of dropping the audio track's clock.
    mpv_set_option_string(m_handle, "audio-fallback-to-null", "yes");
    // The engine's own terminal output, key bindings and config files are
    // not ours to show or read.
    mpv_set_option_string(m_handle, "terminal", "no");
    mpv_set_option_string(m_handle, "input-default-bindings", "no");
    mpv_set_option_string(m_handle, "config", "no");
    for (const auto& [nome, valor] : opcoesExtra) mpv_set_option_string(m_handle, nome.constData(), valor.constData());
    if (mpv_initialize(m_handle) < 0) {
        mpv_destroy(m_handle);
        m_handle = nullptr;
        return;
    }
    ++s_vivos;
}

MotorMpv::~MotorMpv() {
    if (!m_handle) return;
    mpv_terminate_destroy(m_handle);
    --s_vivos;
}

}  // namespace velora
