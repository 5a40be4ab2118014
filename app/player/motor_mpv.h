#pragma once
// The mpv handle, shared between the player (user-interface thread) and the
// video item's renderer (render thread). libmpv requires the render context to
// be freed before the handle is destroyed; sharing the handle makes that order
// hold whichever of the two goes first: the renderer frees its context and
// then drops its share, and the handle dies with the last share.
#include "biblioteca_mpv.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <atomic>
#include <memory>

namespace velora {

class MotorMpv {
public:
    MotorMpv();
    ~MotorMpv();  // mpv_terminate_destroy, on a thread of its own
    // What the engine needs of the process, set once before the first handle
    // and after the application object (which replaces the C locale).
    static void prepararProcesso();
    MotorMpv(const MotorMpv&) = delete;
    MotorMpv& operator=(const MotorMpv&) = delete;

    [[nodiscard]] mpv_handle* handle() const { return m_handle; }
    [[nodiscard]] bool valido() const { return m_handle != nullptr; }
    // Options applied after ours to every new handle. Tests play with "ao"
    // "null": probing the audio devices of a machine without any logs errors,
    // and every engine error is reported.
    static inline QList<QPair<QByteArray, QByteArray>> opcoesExtra;

    // Set by the renderer once its render context exists (render thread).
    std::atomic<bool> comContexto{false};

    // Handles alive in the process (one let go of counts until its destruction
    // ends). A render context never outlives the share of its handle, so none
    // left also means no render context left; the benchmarks read it after
    // closing every player.
    [[nodiscard]] static int vivos() { return s_vivos.load(); }

private:
    static inline std::atomic<int> s_vivos{0};

private:
    mpv_handle* m_handle = nullptr;
};

}  // namespace velora
