// What makes a drawn shape a button: laid over it (it fills its parent), it
// takes the click with the click cursor, reports the pointer over it
// (`hovered`), is reached with Tab, acts on Space, Enter and Return, and gives
// a screen reader its role and name (`text`). The shape under it stays the
// look; the focus ring follows its corners (`raio`).
// Inside a list the rows are reached with the arrows, not Tab: such a row sets
// focusPolicy to Qt.NoFocus and its list takes the focus.
import QtQuick
import QtQuick.Controls

AbstractButton {
    id: area
    property real raio: 0
    anchors.fill: parent
    hoverEnabled: true
    // A click keeps the keyboard focus where it was (a list's arrows keep
    // working after a click on a chip); only Tab brings it here.
    focusPolicy: Qt.TabFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: area.clicked()
    Keys.onReturnPressed: area.clicked()
    Keys.onEnterPressed: area.clicked()
    contentItem: Item {}
    AnelFoco {
        mostrar: area.visualFocus
        raio: area.raio
    }
    HoverHandler {
        enabled: area.enabled
        cursorShape: Qt.PointingHandCursor
    }
}
