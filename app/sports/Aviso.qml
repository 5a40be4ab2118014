// A centred notice: a large icon, a title, a text and, when given, a button.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Components

ColumnLayout {
    id: aviso
    property string icone
    property string titulo
    property string texto
    // The button's label and icon; no label, no button.
    property string acaoRotulo
    property string acaoIcone
    signal acao()
    spacing: Estilo.espacoMedio

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: aviso.icone
        font.family: Estilo.fonteIcones
        font.pixelSize: Estilo.letraIcone
        color: Estilo.iconeApagado
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        objectName: "avisoTitulo"
        text: aviso.titulo
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraSubtitulo
        font.weight: Font.Bold
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: aviso.texto
        color: Estilo.textoApagado
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraCorpo
    }
    Btn {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Estilo.espacoPequeno
        visible: aviso.acaoRotulo !== ""
        rotulo: aviso.acaoRotulo
        icone: aviso.acaoIcone
        onAoTocar: aviso.acao()
    }
}
