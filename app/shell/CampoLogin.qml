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
    placeholderTextColor: Estilo.textoDica
    color: Estilo.texto
    font.family: Estilo.fonteTexto
    font.pixelSize: Estilo.letraBotao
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
        radius: Estilo.raio
        color: Estilo.campo
        border.width: campo.activeFocus ? 2 : 1
        border.color: campo.activeFocus ? Estilo.accent : Estilo.campoContorno
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: campo.icone
            font.family: Estilo.fonteIcones
            font.pixelSize: Estilo.letraTitulo
            color: campo.activeFocus ? Estilo.accent : Estilo.textoDica
        }
    }

    Loader {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: campo.sufixo
    }
}
