// The home page: top bar, side rail and the six sections kept alive together.
import QtQuick
import QtQuick.Layouts
import Velora.Home
import Velora.Sports
import Velora.Browse

Item {
    id: pagina
    objectName: "home"

    HomeScreenState { id: estado }
    Component.onCompleted: estado.criada()

    // The page is whole once the live section shows its rows and the stage its
    // channel; "desenhada" follows at the first frame swapped after that (what
    // the start-up log reports as start-up's end).
    readonly property bool completa: direto.estado.escolhidoId !== "" && !direto.estado.aCarregar
                                     && direto.estado.lista !== null && direto.estado.lista.count > 0
    property bool desenhada: false

    // The first frame has been drawn: start the after-first-frame work once.
    Connections {
        target: pagina.Window.window
        enabled: pagina.Window.window !== null
        function onFrameSwapped() {
            estado.aposPrimeiroFrame()
            if (!pagina.desenhada && pagina.completa) {
                pagina.desenhada = true
                estado.desenhada()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Topbar {
            Layout.fillWidth: true
            estado: estado
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rail {
                Layout.fillHeight: true
                atual: estado.secao
                onEscolhido: (i) => estado.escolher(i)
                onDefinicoes: estado.abrirDefinicoes()
            }

            // All six sections exist at once; only the chosen one is visible,
            // so each keeps its data, scroll position and selection.
            StackLayout {
                objectName: "secoes"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: estado.secao

                // In rail order (Secoes); each placeholder gives way to its section.
                Direto { id: direto }
                GuideSection {}
                PosterSection { tipo: "movie"; titulo: "Filmes" }  // Filmes
                PosterSection { tipo: "series"; titulo: "Séries" }  // Séries
                SportsSection {}  // Resultados
                RadioSection {}  // Rádio
            }
        }
    }
}
