// One input field of the login card: icon, label, focus border in the accent
// colour, Enter to submit, optional hidden characters and trailing control.
import QtQuick
import QtQuick.Controls
import Velora.Brand

TextField {
    id: campo
    property string icone
    property string rotulo
    property bool obscure: false
    property Component sufixo: null

    placeholderText: rotulo
    placeholderTextColor: "#8a8a8a"
    color: "white"
    font.family: Tema.fonteTexto
    font.pixelSize: 15
    selectByMouse: true
    // "•" for every character while hidden; what is typed is never altered.
    echoMode: obscure ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    inputMethodHints: obscure ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
                              : Qt.ImhNoAutoUppercase
    leftPadding: 46
    rightPadding: sufixo ? 46 : 14
    topPadding: 14
    bottomPadding: 14
    Accessible.name: rotulo

    background: Rectangle {
        radius: 12
        color: "#1c1c1c"
        border.width: campo.activeFocus ? 2 : 1
        border.color: campo.activeFocus ? Tema.accent : "#3a3a3a"
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: campo.icone
            font.family: Tema.fonteIcones
            font.pixelSize: 20
            color: campo.activeFocus ? Tema.accent : "#9a9a9a"
        }
    }

    Loader {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: campo.sufixo
    }
}
