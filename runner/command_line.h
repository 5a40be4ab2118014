#pragma once
// The runner's command line: "--version" and "--help", answered before any
// application object, window or display connection exists, so a package
// manager, the updater or a script can ask without a desktop.
#include <QString>
#include <QStringList>

namespace velora::runner {

struct CommandLine {
    enum class Action { Run, Version, Help };
    Action action = Action::Run;
    QString text;  // what Version and Help print, ending in a newline
};

// argv as the process got it (the program name first). Anything it does not
// know is left for the toolkit, which takes its own options (-platform,
// -display…) when the application object is made. `versao` is what
// --version prints (the updater compares it with the version it installs).
[[nodiscard]] CommandLine parseCommandLine(const QStringList& arguments, const QString& versao);

}  // namespace velora::runner
