// The detail page's small loading indicator: 22 points square with a thin
// stroke, and 10 points of space above and below.
import QtQuick
import Velora.Components

Item {
    implicitWidth: 22
    implicitHeight: 22 + 2 * 10
    Carregando {
        objectName: "loading"
        anchors.centerIn: parent
        tamanho: 22
        espessura: 2
    }
}
