#pragma once
// The mouse's back button does what Escape does: it closes whatever is on top
// (a sheet, a menu, the player's full screen) and otherwise the page pushed
// over the home page (Main.qml). Installed on the window, it turns the
// button's release into an Escape for the item that has the keys, so both go
// one way.
#include <QObject>

namespace velora {

class BotaoRecuar : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
};

}  // namespace velora
