// The runner suites share one application object (a Quick window needs a
// QGuiApplication, and there can be only one), so they run from one main.
#include "support.h"

#include <QGuiApplication>
#include <QQuickWindow>

int runChannelTests(int argc, char** argv);
int runServicesTests(int argc, char** argv);
int runShellTests(int argc, char** argv);
int runExecutableTests(int argc, char** argv);
int runMprisTests(int argc, char** argv);

int main(int argc, char** argv) {
    velora::runner::test::installFakeOpener();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velora"));

    int failed = 0;
    for (auto run : {runChannelTests, runServicesTests, runShellTests, runMprisTests, runExecutableTests})
        failed += run(argc, argv);
    return failed == 0 ? 0 : 1;
}
