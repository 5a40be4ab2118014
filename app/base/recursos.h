#pragma once
// The assets packaged with the app (the tunnel program, the swap script), found
// from where the app library itself was loaded: beside the build tree's
// library folder while developing, under the installed data folder once
// installed. Paths are relative to the library, so a moved app folder still
// finds its own.
#include <QString>

namespace velora {

// The packaged asset under `chave` ("bin/wireproxy.gz"), as an absolute path;
// the first place where it exists, else the installed place (so a caller's
// error names where it was expected).
[[nodiscard]] QString recursoEmpacotado(const QString& chave);

}  // namespace velora
