#pragma once
// Which Qt Quick renderer the window draws with, chosen before the
// application object exists.
#include <QString>

namespace velora::runner {

// Qt Quick's software renderer where nothing better can draw: asked for with
// Qt's own QT_QUICK_BACKEND=software (any other value keeps OpenGL), or, with
// the variable unset, on a Linux machine without a GPU. There Mesa emulates
// one on the CPU, and every frame of the whole window costs it tens of
// milliseconds, where the software renderer draws again only what changed
// (a playing preview's rectangle, a pulsing dot). A GPU shows up as a DRM
// render node under `devices`/dri, or as NVIDIA's own device.
bool useSoftwareRenderer(const QString& requested, const QString& devices = QStringLiteral("/dev"));

// Applies the choice for this process (QT_QUICK_BACKEND read from the environment).
void chooseRenderer();

}  // namespace velora::runner
