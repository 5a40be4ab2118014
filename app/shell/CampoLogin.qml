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
    placeholderTextColor: Tema.textoDica
    color: Tema.texto
    font.family: Tema.fonteTexto
    font.pixelSize: Tema.letraBotao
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
        radius: Tema.raio
        color: Tema.campo
        border.width: campo.activeFocus ? 2 : 1
        border.color: campo.activeFocus ? Tema.accent : Tema.campoContorno
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: campo.icone
            font.family: Tema.fonteIcones
            font.pixelSize: Tema.letraTitulo
            color: campo.activeFocus ? Tema.accent : Tema.textoDica
        }
    }

    Loader {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: campo.sufixo
    }
}
