#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace velora::runner {

MainWindow::MainWindow(QScreen* screen) {
    setTitle(QStringLiteral("Velora"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        QRect frame({}, kInitialSize);
        frame.moveCenter(screen->availableGeometry().center());
        setPosition(frame.topLeft());
    }
}

void MainWindow::bringToFront() {
    if (!isVisible()) return;
    if (windowStates() & Qt::WindowMinimized) setWindowStates(windowStates() & ~Qt::WindowMinimized);
    raise();
    requestActivate();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::Close) {
        e->ignore();
        emit closeRequested();
        return true;
    }
    return QQuickView::event(e);
}

}  // namespace velora::runner
