// A centred notice: a large icon, a title, a text and, when given, a button.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Componentes

ColumnLayout {
    id: aviso
    property string icone
    property string titulo
    property string texto
    // The button's label and icon; no label, no button.
    property string acaoRotulo
    property string acaoIcone
    signal acao()
    spacing: Tema.espacoMedio

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: aviso.icone
        font.family: Tema.fonteIcones
        font.pixelSize: Tema.letraIcone
        color: Tema.iconeApagado
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        objectName: "avisoTitulo"
        text: aviso.titulo
        color: Tema.texto
        font.family: Tema.fonteTexto
        font.pixelSize: Tema.letraSubtitulo
        font.weight: Font.Bold
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: aviso.texto
        color: Tema.textoApagado
        font.family: Tema.fonteTexto
        font.pixelSize: Tema.letraCorpo
    }
    Btn {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Tema.espacoPequeno
        visible: aviso.acaoRotulo !== ""
        rotulo: aviso.acaoRotulo
        icone: aviso.acaoIcone
        onAoTocar: aviso.acao()
    }
}
