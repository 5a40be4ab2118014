// A channel's logo in a rounded dark box, contained (never cropped), or a
// grey television when there is no address or the image fails.
import QtQuick
import Velora.Brand
import Velora.Images

Rectangle {
    id: caixa
    property string icone
    property real largura: 56
    property real altura: 40
    width: largura
    height: altura
    radius: 8
    color: Estilo.logoFundo

    ImagemRede {
        anchors { fill: parent; margins: 5 }
        endereco: caixa.icone
        larguraDescodificada: 160
        fillMode: Image.PreserveAspectFit
        // The box stays empty while a logo loads; the television is for none.
        placeholderAoCarregar: false
        placeholder: Component {
            Item {
                Text {
                    anchors.centerIn: parent
                    text: "tv"
                    font.family: Estilo.fonteIcones
                    font.pixelSize: Estilo.iconePequeno
                    color: Estilo.textoDica
                }
            }
        }
    }
}
