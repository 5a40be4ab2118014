#pragma once
// The app's end of the runner's screen wake lock ("com.velora.mac/wakelock"):
// each owner (a player) says when it starts and stops needing the screen
// awake; the runner holds one lock while any owner does. Calls are not waited
// for and nothing fails: with no runner, or a runner without the service,
// the screen is simply not kept awake.
#include <QString>

namespace velora {

class EcraAcordado {
public:
    EcraAcordado() = delete;
    // Registers the app's end with the runner's channel, before start-up
    // runs; false when there is no channel to speak through (the players then
    // play without holding the screen awake).
    [[nodiscard]] static bool registar();
    static void segurar(const QString& dono);
    static void largar(const QString& dono);
};

}  // namespace velora
