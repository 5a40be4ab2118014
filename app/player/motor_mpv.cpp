#include "motor_mpv.h"

#include <QThreadPool>

#include <clocale>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velora {

void MotorMpv::prepararProcesso() {
    // libmpv reads and writes numbers with the C locale's decimal point and
    // refuses to start under any other.
    std::setlocale(LC_NUMERIC, "C");
#ifdef __GLIBC__
    // Every handle brings some ten threads of its own (demuxer, decoders,
    // outputs), and glibc gives new threads new malloc arenas, up to eight a
    // core, each keeping its freed pages in pieces. A channel switch makes a
    // handle, so an evening of switching left the process some 80 MB larger
    // than after the first few, however often it trimmed. Four arenas keep it
    // within a few megabytes. Two did as well, but then the interface thread
    // shares an arena with the image decoders and the flicks of the poster
    // grids measured slower.
    mallopt(M_ARENA_MAX, 4);
#endif
}

MotorMpv::MotorMpv() : m_handle(mpv::create()) {
    if (!m_handle) return;
    // The video item draws through the render API; the decoder settings are
    // the video view's own ("vo" "libmpv", "hwdec" "auto", "vid" "auto"),
    // applied here, when the player is made, and not when a view attaches,
    // so that whatever the screen sets afterwards (live streams' "hwdec" "no")
    // is the setting that holds.
    mpv::set_option_string(m_handle, "vo", "libmpv");
    mpv::set_option_string(m_handle, "hwdec", "auto");
    mpv::set_option_string(m_handle, "vid", "auto");
    // Stay loaded after the end and when nothing is loaded, so the screen
    // keeps its player until it closes.
    mpv::set_option_string(m_handle, "idle", "yes");
    mpv::set_option_string(m_handle, "keep-open", "yes");
    // A computer without a working audio device still plays the picture at
    // its pace instead of dropping the audio track's clock.
    mpv::set_option_string(m_handle, "audio-fallback-to-null", "yes");
    // The engine's own terminal output, key bindings and config files are
    // not ours to show or read.
    mpv::set_option_string(m_handle, "terminal", "no");
    mpv::set_option_string(m_handle, "input-default-bindings", "no");
    mpv::set_option_string(m_handle, "config", "no");
    // Nor are the engine's built-in scripts (the web-video hook, the stats
    // and console overlays, conditional profiles, the on-screen controller)
    // or a user's scripts: the app has its own controls and only ever opens
    // the service's addresses. Each script starts an interpreter that the
    // first "loadfile" waits for, some 20 ms of every channel switch.
    mpv::set_option_string(m_handle, "ytdl", "no");
    mpv::set_option_string(m_handle, "load-scripts", "no");
    mpv::set_option_string(m_handle, "osc", "no");
    mpv::set_option_string(m_handle, "load-stats-overlay", "no");
    mpv::set_option_string(m_handle, "load-osd-console", "no");
    mpv::set_option_string(m_handle, "load-auto-profiles", "no");
    // Subtitles as every player of the app shows them: centred near the bottom
    // (16 from the sides, 24 from the bottom), white, 32, bold (the engine has
    // no semi-bold), no background, a dark outline standing in for the glow and
    // a soft dark shadow. Sizes are the engine's scaled units, which follow the
    // window's height as points do on a 720-line screen.
    mpv::set_option_string(m_handle, "sub-align-x", "center");
    mpv::set_option_string(m_handle, "sub-align-y", "bottom");
    mpv::set_option_string(m_handle, "sub-margin-x", "16");
    mpv::set_option_string(m_handle, "sub-margin-y", "24");
    mpv::set_option_string(m_handle, "sub-color", "#FFFFFFFF");
    mpv::set_option_string(m_handle, "sub-font-size", "32");
    mpv::set_option_string(m_handle, "sub-bold", "yes");
    mpv::set_option_string(m_handle, "sub-back-color", "#00000000");
    mpv::set_option_string(m_handle, "sub-border-color", "#CC000000");
    mpv::set_option_string(m_handle, "sub-border-size", "2.5");
    mpv::set_option_string(m_handle, "sub-shadow-color", "#CC000000");
    mpv::set_option_string(m_handle, "sub-shadow-offset", "1.3");
    for (const auto& [nome, valor] : opcoesExtra) mpv::set_option_string(m_handle, nome.constData(), valor.constData());
    if (mpv::initialize(m_handle) < 0) {
        mpv::destroy(m_handle);
        m_handle = nullptr;
        return;
    }
    ++s_vivos;
}

namespace {

// mpv_terminate_destroy waits for the engine's threads to end (the demuxer,
// a live stream's connection): some hundreds of milliseconds. The last share
// of a handle often goes on the render thread, where that wait would hold the
// next frame, and with it the next channel's render context: switching
// channels took twice as long as opening one. Handles are therefore destroyed
// here, one after the other; the pool's destructor at exit waits for them.
QThreadPool& coveiro() {
    static QThreadPool p;
    static const bool umSo = [] {
        p.setMaxThreadCount(1);
        p.setExpiryTimeout(-1);
        return true;
    }();
    (void)umSo;
    return p;
}

}  // namespace

MotorMpv::~MotorMpv() {
    if (!m_handle) return;
    // Its render context is already gone: that is what the shared ownership ensures.
    mpv_handle* h = m_handle;
    coveiro().start([h] {
        mpv::terminate_destroy(h);
        --s_vivos;
#ifdef __GLIBC__
        // The engine's threads leave their decoders' buffers (tens of
        // megabytes a stream) free in their own malloc arenas, which glibc
        // keeps; without handing them back, every channel switch left the
        // process a little larger.
        malloc_trim(0);
#endif
    });
}

}  // namespace velora
