#include "botao_recuar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace velora {

bool BotaoRecuar::eventFilter(QObject* alvo, QEvent* evento) {
    const auto tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick)
        return false;
    if (static_cast<QMouseEvent*>(evento)->button() != Qt::BackButton) return false;
    // The press and a double click are swallowed too, so nothing under the
    // pointer sees half a click.
    if (tipo == QEvent::MouseButtonRelease) {
        QKeyEvent prima(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QGuiApplication::sendEvent(alvo, &prima);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QGuiApplication::sendEvent(alvo, &solta);
    }
    return true;
}

}  // namespace velora
