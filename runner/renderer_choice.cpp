/*
 * Picks the graphics API for Qt Quick from an environment value and the device files present; it
 * has to run before the first window is created.
 */
#include "renderer_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>

namespace velora::runner {

bool useSoftwareRenderer(const QString& requested, const QString& devices) {
    if (!requested.isEmpty()) return requested == QLatin1String("software");
#ifdef Q_OS_LINUX
    const QDir dri(devices + QStringLiteral("/dri"));
    // QDir::System is needed because device nodes are not regular files: Files alone would miss an
    // entry such as renderD128.
    const bool renderNode =
        !dri.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    return !renderNode && !QFileInfo::exists(devices + QStringLiteral("/nvidia0"));
#else
    Q_UNUSED(devices);
    return false;
#endif
}

void chooseRenderer() {
    // libmpv renders through OpenGL, or into memory under the software renderer.
    if (useSoftwareRenderer(qEnvironmentVariable("QT_QUICK_BACKEND"))) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
}

}  // namespace velora::runner
