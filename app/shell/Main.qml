// The app root: the page stack, the dialog layer and the quit listener. The
// theme's colours are bindings, so a brand change repaints every page.
import QtQuick
import QtQuick.Controls
import Velora.Base
import Velora.Brand
import Velora.Shell

Item {
    id: raiz
    objectName: "veloraApp"
    width: 1280
    height: 800

    // Holds the app-lifecycle listener for as long as the root lives.
    VeloraAppState { id: estadoApp }

    Rectangle {
        anchors.fill: parent
        color: Estilo.pagina
        Behavior on color { ColorAnimation { duration: 200 } }  // theme changes animate
    }

    StackView {
        id: pilha
        objectName: "pilha"
        anchors.fill: parent
        initialItem: paginaBoot
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }

        // A page pushed over the home page takes the keys when it comes on top,
        // so that an Escape nothing on it took (a sheet, a menu, the player's
        // full screen) reaches the stack and closes it as its back arrow does.
        // The mouse's back button arrives here as an Escape too (BotaoRecuar).
        onCurrentItemChanged: if (pilha.depth > 1 && pilha.currentItem) pilha.currentItem.forceActiveFocus()
        Keys.onEscapePressed: (evento) => {
            // A held key stops at whatever it closed first.
            if (pilha.depth > 1 && !evento.isAutoRepeat) raiz.fecharPagina()
            else evento.accepted = false
        }
    }
    function fecharPagina() { if (pilha.depth > 1) pilha.pop() }

    Component { id: paginaBoot; Boot {} }

    // The other pages are named by address, not written here: the root then
    // loads with the boot screen alone, and the boot screen sends its hello
    // sooner. While the hello is out, the pages are loaded and compiled on the
    // engine's loading thread (Component.Asynchronous), those it leads to
    // first; a page asked for before its loading ends is loaded at once.
    readonly property var enderecos: ({
        "home": Qt.resolvedUrl("../Home/HomeScreen.qml"),
        "login": Qt.resolvedUrl("LoginScreen.qml"),
        "player": Qt.resolvedUrl("../Player/PlayerScreen.qml"),
        "detalhe": Qt.resolvedUrl("../Browse/DetailScreen.qml"),
        "pesquisa": Qt.resolvedUrl("../Browse/SearchScreen.qml"),
        "definicoes": Qt.resolvedUrl("../Settings/SettingsScreen.qml")
    })
    property var componentes: ({})
    function preparar(nome, assincrono) {
        const c = Qt.createComponent(raiz.enderecos[nome],
                                     assincrono ? Component.Asynchronous : Component.PreferSynchronous)
        raiz.componentes[nome] = c
        return c
    }
    Component.onCompleted: {
        for (const nome in raiz.enderecos) raiz.preparar(nome, true)
    }

    function componente(nome) {
        if (nome === "boot") return paginaBoot
        if (!(nome in raiz.enderecos)) {
            console.error("página desconhecida:", nome)
            return null
        }
        let c = raiz.componentes[nome]
        if (!c || c.status === Component.Loading) c = raiz.preparar(nome, false)
        if (c.status !== Component.Ready) {
            console.error("página", nome, "não carregou:", c.errorString())
            return null
        }
        return c
    }

    // Requests are applied on the next turn of the event loop: the boot page may
    // ask to be replaced while the stack is still building it.
    // A page the stack does not know opens nothing (it was logged).
    // The boot screen is only a wait: the page it hands over to comes in at
    // once, not through the cross-fade the other pages take, so the home page
    // is there 200 ms sooner (and does not draw twice through the fade).
    function substituir(pagina) {
        const c = raiz.componente(pagina)
        if (!c) return
        const daEspera = pilha.currentItem !== null && pilha.currentItem.objectName === "boot"
        if (daEspera) pilha.replace(pilha.currentItem, c, {}, StackView.Immediate)
        else pilha.replace(pilha.currentItem, c)
    }
    function substituirTudo(pagina) {
        const c = raiz.componente(pagina)
        if (c) pilha.replace(null, c)
    }
    function empurrar(pagina, args) {
        const c = raiz.componente(pagina)
        if (c) pilha.push(c, Object.assign({ nomePagina: pagina }, args))
    }

    Connections {
        target: Navegacao
        // qmllint disable
        // (Qt 6.4's linter takes Qt.callLater for a property; it is the documented method.)
        function onSubstituirPedido(pagina) { Qt.callLater(raiz.substituir, pagina) }
        function onSubstituirTudoPedido(pagina) { Qt.callLater(raiz.substituirTudo, pagina) }
        function onEmpurrarPedido(pagina, args) { Qt.callLater(raiz.empurrar, pagina, args) }
        // qmllint enable
    }

    Dialogos { anchors.fill: parent }
    FaixaMensagem {}
}
