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

    // The first frame has been drawn: start the after-first-frame work once.
    Connections {
        target: pagina.Window.window
        enabled: pagina.Window.window !== null
        function onFrameSwapped() { estado.aposPrimeiroFrame() }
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
                Direto {}
                GuideSection {}
                PosterSection { tipo: "movie"; titulo: "Filmes" }  // Filmes
                PosterSection { tipo: "series"; titulo: "Séries" }  // Séries
                SportsSection {}  // Resultados
                RadioSection {}  // Rádio
            }
        }
    }
}
