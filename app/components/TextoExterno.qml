// Text that comes from outside the app (the gateway, a stream, what the viewer
// typed) is always shown as it is: Text's automatic format would read markup
// in it, and load whatever picture an <img> points at. Every name, title,
// description and the like goes through here instead of a bare Text.
// It starts at the left, as the interface does, also when it begins with a
// right-to-left script (an Arabic or Hebrew name would otherwise jump to the
// right edge of its place); its letters still run as their script runs.
import QtQuick
import Velora.Brand

Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    color: Estilo.texto
    font.family: Estilo.fonteTexto
}
