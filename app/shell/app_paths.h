#pragma once
#include <QString>

namespace velora {

// Where the app keeps its files. Never creates the folder: every writer creates
// it, with missing parents, just before it writes.
class AppPaths {
public:
    AppPaths() = delete;
    // $HOME/Library/Application Support/Velora, or <temp>/Velora when HOME is
    // unset or blank.
    [[nodiscard]] static QString support();
    [[nodiscard]] static QString file(const QString& name);
    [[nodiscard]] static QString updates();
};

}  // namespace velora
