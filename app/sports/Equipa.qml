// One team on a match card: badge, gap and name for the home team; name,
// gap and badge, right-aligned, for the away team. Without a badge, or when
// it cannot be loaded, a grey shield outline takes its place.
import QtQuick
import QtQuick.Layouts
import Velora.Brand
import Velora.Images
import Velora.Components

RowLayout {
    id: equipa
    property string nome
    property string emblema
    property bool direita: false
    spacing: 10
    layoutDirection: direita ? Qt.RightToLeft : Qt.LeftToRight

    ImagemRede {
        objectName: "emblema"
        Layout.preferredWidth: 26
        Layout.preferredHeight: 26
        endereco: equipa.emblema
        larguraDescodificada: 64
        fillMode: Image.PreserveAspectFit
        placeholder: Component {
            Text {
                objectName: "emblemaEscudo"
                text: "shield"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Estilo.fonteIcones
                font.pixelSize: Estilo.iconeGrande
                color: Estilo.textoDica
            }
        }
    }
    TextoExterno {
        Layout.fillWidth: true
        text: equipa.nome
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: equipa.direita ? Text.AlignRight : Text.AlignLeft
        color: Estilo.texto
        font.family: Estilo.fonteTexto
        font.pixelSize: Estilo.letraBotao
        font.weight: Font.DemiBold
    }
}
