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
            if (pagina.diretoIniciado) pagina.restoDasSecoes = true
        }
    }

    // The sections other than "Direto" are made once the live section has
    // started (its list shown, or its failure) and a frame has shown it, so
    // that neither their building nor their first loads hold up the page the
    // viewer sees first; a section chosen before then is made at once. Once
    // made, a section lives as long as the page.
    property bool diretoIniciado: false
    property bool restoDasSecoes: false
    Connections {
        target: direto.estado
        function onIniciado() { pagina.diretoIniciado = true }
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

                // In rail order (Secoes).
                Direto {
                    id: direto
                    previa: pagina.desenhada && estado.motorPronto
                }
                Loader {
                    active: pagina.restoDasSecoes || estado.secao === Secoes.Guia
                    asynchronous: estado.secao !== Secoes.Guia
                    sourceComponent: GuideSection {}
                }
                Loader {
                    active: pagina.restoDasSecoes || estado.secao === Secoes.Filmes
                    asynchronous: estado.secao !== Secoes.Filmes
                    sourceComponent: PosterSection { tipo: "movie"; titulo: "Filmes" }
                }
                Loader {
                    active: pagina.restoDasSecoes || estado.secao === Secoes.Series
                    asynchronous: estado.secao !== Secoes.Series
                    sourceComponent: PosterSection { tipo: "series"; titulo: "Séries" }
                }
                Loader {
                    active: pagina.restoDasSecoes || estado.secao === Secoes.Resultados
                    asynchronous: estado.secao !== Secoes.Resultados
                    sourceComponent: SportsSection {}
                }
                Loader {
                    active: pagina.restoDasSecoes || estado.secao === Secoes.Radio
                    asynchronous: estado.secao !== Secoes.Radio
                    sourceComponent: RadioSection {}
                }
            }
        }
    }
}
