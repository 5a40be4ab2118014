// The app root: the page stack, the dialog layer and the quit listener. The
// theme's colours are bindings, so a brand change repaints every page.
import QtQuick
import QtQuick.Controls
import Velora

Item {
    id: raiz
    objectName: "veloraApp"
    width: 1280
    height: 800

    // Holds the app-lifecycle listener for as long as the root lives.
    VeloraAppState { id: estadoApp }

    Rectangle {
        anchors.fill: parent
        color: Tema.pagina
    }

    StackView {
        id: pilha
        objectName: "pilha"
        anchors.fill: parent
        initialItem: paginaBoot
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }
    }

    Component { id: paginaBoot; Boot {} }
    Component { id: paginaLogin; LoginScreen {} }
    Component { id: paginaHome; HomeScreen {} }
    Component { id: paginaProvisoria; PaginaProvisoria {} }

    function componente(nome) {
        switch (nome) {
        case "boot": return paginaBoot
        case "login": return paginaLogin
        case "home": return paginaHome
        default: return paginaProvisoria
        }
    }

    Connections {
        target: Navegacao
        function onSubstituirPedido(pagina) { pilha.replace(pilha.currentItem, raiz.componente(pagina)) }
        function onSubstituirTudoPedido(pagina) { pilha.replace(null, raiz.componente(pagina)) }
        function onEmpurrarPedido(pagina, args) {
            pilha.push(raiz.componente(pagina), Object.assign({ nomePagina: pagina }, args))
        }
    }

    Dialogos { anchors.fill: parent }
}
