#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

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
    // On X11 Qt asks for the focus with the time of the last event this
    // process saw, which is older than the focus the user gave another window
    // since: the X server (and a window manager's focus-stealing rule) then
    // refuses it. The request came from the user starting the app again, so
    // it is asked for the way a taskbar asks (source 2, current time), which
    // a window manager honours, and without one the server does too.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        const auto w = xcb_window_t(winId());
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
        if (atom && screen()) {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w;
            m.type = atom->atom;
            m.data.data32[0] = 2;  // source: a pager or taskbar, on the user's behalf
            m.data.data32[1] = XCB_CURRENT_TIME;
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&m));
        }
        free(atom);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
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
