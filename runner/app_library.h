#pragma once
// Finding and starting the app library. It is loaded at run time from the
// runner's own folder and never linked, so the runner knows it only through
// its one C entry point.
#include "channel/host_abi.h"

#include <QString>

namespace velora::runner {

struct AppEntry {
    VeloraAppMainFn main = nullptr;  // none when loading failed
    QString error;                   // why, when it failed
};

// The app library: next to the runner in the build tree, in the installed
// private library folder otherwise.
[[nodiscard]] QString appLibraryPath(const QString& runnerDir);

// Loads the library (it stays loaded for the life of the process) and resolves
// its entry point.
[[nodiscard]] AppEntry loadAppLibrary(const QString& path);

}  // namespace velora::runner
