// One match card: time and competition, the home team, the score, the away
// team and the channels, in one row inside a rounded dark card whose outline
// is the accent while the match is live.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Components

Rectangle {
    id: cartao
    // The list model's roles, by name.
    required property string quando
    required property bool aoVivo
    required property string competicao
    required property string casaNome
    required property string casaEmblema
    required property string foraNome
    required property string foraEmblema
    // "h – a", or empty for "vs".
    required property string placar
    required property string canais

    implicitHeight: 76
    radius: Estilo.raioGrande
    color: Estilo.cartao
    border.width: 1
    border.color: aoVivo ? Estilo.acentoContornoForte : Estilo.linha

    RowLayout {
        anchors { fill: parent; leftMargin: 18; rightMargin: 18 }
        spacing: Estilo.espacoGrande

        ColumnLayout {
            Layout.preferredWidth: 116
            Layout.maximumWidth: 116
            spacing: 3
            TextoExterno {
                objectName: "quando"
                Layout.fillWidth: true
                text: cartao.quando
                elide: Text.ElideRight
                maximumLineCount: 1
                color: cartao.aoVivo ? Estilo.accent : Estilo.textoApagado
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraLegenda
                font.weight: cartao.aoVivo ? Font.ExtraBold : Font.Medium
            }
            TextoExterno {
                Layout.fillWidth: true
                text: cartao.competicao
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Estilo.textoDica
                font.family: Estilo.fonteTexto
                font.pixelSize: Estilo.letraMinima
            }
        }

        Equipa {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            nome: cartao.casaNome
            emblema: cartao.casaEmblema
        }

        TextoExterno {
            objectName: "placar"
            Layout.preferredWidth: 84
            horizontalAlignment: Text.AlignHCenter
            text: cartao.placar !== "" ? cartao.placar : "vs"
            elide: Text.ElideRight
            maximumLineCount: 1
            color: cartao.placar !== "" ? Estilo.texto : Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: cartao.placar !== "" ? Estilo.letraTitulo : Estilo.letraCorpo
            font.weight: cartao.placar !== "" ? Font.Bold : Font.Medium
        }

        Equipa {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            direita: true
            nome: cartao.foraNome
            emblema: cartao.foraEmblema
        }

        TextoExterno {
            Layout.preferredWidth: 150
            Layout.maximumWidth: 150
            text: cartao.canais
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            color: Estilo.textoDica
            font.family: Estilo.fonteTexto
            font.pixelSize: Estilo.letraMinima
        }
    }
}
