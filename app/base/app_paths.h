#pragma once
#include <QString>

namespace velora {

// Where the app keeps its files. Never creates the folder: every writer creates
// it, with missing parents, just before it writes.
class AppPaths {
public:
    AppPaths() = delete;
    // The support folder. On macOS "$HOME/Library/Application Support/Velora";
    // elsewhere the desktop's data folder, "$XDG_DATA_HOME/Velora" (by default
    // "$HOME/.local/share/Velora"). <temp>/Velora when HOME is unset or blank.
    // The same file names live inside on every system.
    [[nodiscard]] static QString support();
    [[nodiscard]] static QString file(const QString& name);
    [[nodiscard]] static QString updates();
    // Files the app can fetch again (the images' HTTP cache). On macOS
    // "$HOME/Library/Caches/Velora"; elsewhere "$XDG_CACHE_HOME/Velora" (by
    // default "$HOME/.cache/Velora"). <temp>/Velora/cache when HOME is unset or blank.
    [[nodiscard]] static QString cache();
};

}  // namespace velora
