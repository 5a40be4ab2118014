// Shown alone at start-up while a downloaded update is prepared: the app will
// end and the swap script reopen it in its new version. No controls.
import QtQuick
import Velora.Brand

Rectangle {
    id: ecra
    objectName: "ecraAtualizacao"
    width: 1280
    height: 800
    color: Estilo.pagina

    Column {
        anchors.centerIn: parent
        spacing: Estilo.espacoGrande

        BrandEmblema {
            anchors.horizontalCenter: parent.horizontalCenter
            tamanho: 64
            raio: 18
        }
        Text {
            objectName: "atualizacaoTitulo"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "A atualizar o " + (Tema.marcaTemNome ? Tema.marcaNome : "Velora") + "…"
            textFormat: Text.PlainText
            color: Estilo.texto
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraTitulo
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "A app vai fechar-se e reabrir já na versão nova."
            color: Estilo.textoMeta
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraCorpo
        }
        // An indeterminate bar in the accent: a segment that runs along its track.
        Rectangle {
            id: trilho
            objectName: "atualizacaoProgresso"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: 4
            radius: 2
            color: Estilo.vidroRealce
            clip: true
            Rectangle {
                width: trilho.width * 0.35
                height: trilho.height
                radius: trilho.radius
                color: Estilo.accent
                NumberAnimation on x {
                    from: -trilho.width * 0.35
                    to: trilho.width
                    duration: 1200
                    loops: Animation.Infinite
                }
            }
        }
    }
}
