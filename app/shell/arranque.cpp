#include "arranque.h"
#include "base/reinicio.h"
#include "base/espera_sinal.h"

#include "base/ficheiro_atomico.h"

#include "brand/brand.h"
#include "brand/fx.h"
#include "brand/tema.h"
#include "base/rede.h"
#include "gateway/gateway.h"
#include "player/motor_mpv.h"
#include "player/palco.h"
#include "base/mac_platform.h"
#include "images/cache_imagens.h"
#include "notifications/notifications.h"
#include "stores/favorites.h"
#include "stores/som.h"
#include "stores/ultimo_canal.h"
#include "updater/updater.h"
#include "vpn/failsafe_vpn.h"
#include "vpn/mac_vpn.h"
#include "botao_recuar.h"
#include "sonda_teste.h"
#include "base/fases_arranque.h"

#include <QCoroTimer>
#include <QTimer>
#include <QCoroTask>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <cstdio>

// The QML modules of the layers (static, so registered by hand, bottom up).
extern void qml_register_types_Velora_Base();
extern void qml_register_types_Velora_Images();
extern void qml_register_types_Velora_Brand();
extern void qml_register_types_Velora_Components();
extern void qml_register_types_Velora_Gateway();
extern void qml_register_types_Velora_Stores();
extern void qml_register_types_Velora_Lists();
extern void qml_register_types_Velora_Vpn();
extern void qml_register_types_Velora_Updater();
extern void qml_register_types_Velora_Player();
extern void qml_register_types_Velora_Browse();
extern void qml_register_types_Velora_Sports();
extern void qml_register_types_Velora_Home();
extern void qml_register_types_Velora_Settings();
extern void qml_register_types_Velora_Shell();

namespace velora {

namespace {
[[maybe_unused]] const bool seamsRepostos = Reinicio::registar([] {
    Arranque::esperaLibertacao = std::chrono::milliseconds(2000);
    Arranque::esperaAntesDeSair = std::chrono::milliseconds(400);
    Arranque::terminarProcesso = nullptr;
});
}  // namespace

void Arranque::registarModulosQml() {
    qml_register_types_Velora_Base();
    qml_register_types_Velora_Images();
    qml_register_types_Velora_Brand();
    qml_register_types_Velora_Components();
    qml_register_types_Velora_Gateway();
    qml_register_types_Velora_Stores();
    qml_register_types_Velora_Lists();
    qml_register_types_Velora_Vpn();
    qml_register_types_Velora_Updater();
    qml_register_types_Velora_Player();
    qml_register_types_Velora_Browse();
    qml_register_types_Velora_Sports();
    qml_register_types_Velora_Home();
    qml_register_types_Velora_Settings();
    qml_register_types_Velora_Shell();
}

bool Arranque::main(QQuickView* view) {
    // 1. Bind the toolkit to the engine: our own dark theme over the Basic style.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The toolkit's own texts (selection menus, tooltips) stay English (US);
    // every text of the app is Portuguese and written out in full.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    fases_arranque::marcar("app");
    Tema::instalarFontes();
    fases_arranque::marcar("fontes");
    registarModulosQml();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    fases_arranque::marcar("modulos-qml");

    // 2. Refuse placeholder build settings before anything is shown.
    try {
        Gateway::exigirSegredos();
    } catch (const ErroEstado& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        return false;
    }

    // 3. Every HTTP client of the process, QML's included, shares these settings.
    Rede::instalar(view->engine());
    // 4. Every image goes through our provider and its decoded-image cache
    //    (ImagensDescodificadas: 600 images, 120 MiB), not Qt's unbounded one.
    CacheImagens::instalar(view->engine());
    // 5. The media engine: the C numeric locale it needs, and how the process
    //    hands out memory to its threads.
    MotorMpv::prepararProcesso();
    fases_arranque::marcar("rede-imagens-motor");

    // 6. The system accent, through the runner; waits.
    QCoro::waitFor(Fx::initFromSystem());
    Fx::aplicarPaleta();  // also without a system accent: the dark theme itself
    fases_arranque::marcar("cor-do-sistema");
    // 7. The stored brand.
    Brand::carregar();
    // 8. The favourites; waits.
    QCoro::waitFor(Favorites::load());
    // 9. The last live channel.
    UltimoCanal::carregar();
    // 10. The volume.
    Som::carregar();
    // 11. The new-content marks; waits.
    QCoro::waitFor(ContentNotifications::init());
    fases_arranque::marcar("lojas");
    // 12. An update ready to install (after reporting an earlier swap's result):
    //     the update screen alone, and, when the swap script takes over, the end
    //     of this process so that the script can replace the app folder.
    if (Updater::haAtualizacaoPorInstalar()) {
        view->setSource(QUrl(QStringLiteral("qrc:/Velora/Updater/EcraAtualizacao.qml")));
        MacTitulo::definir(Brand::nomeNoEcra());
        if (QCoro::waitFor(deveSairAposInstalar())) {
            if (terminarProcesso) {
                terminarProcesso();
                return true;
            }
            // Nothing of the app is running yet but the store writer: let it
            // end, then leave without unwinding a window that is still shown.
            ficheiro::esperarEscritas();
            std::fflush(stdout);
            std::_Exit(0);
        }
    }

    // 13. The app root.
    Palco::janela = view;
    view->setSource(QUrl(QStringLiteral("qrc:/Velora/Shell/Main.qml")));
    fases_arranque::marcar("raiz-qml");
    if (view->status() == QQuickView::Error) {
        for (const auto& e : view->errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    }
    // The mouse's back button goes the way Escape goes.
    view->installEventFilter(new BotaoRecuar(view));
    // 14. Window title and app name.
    MacTitulo::definir(Brand::nomeNoEcra());
    SondaTeste::iniciarSePedida(view);
    return true;
}

QCoro::Task<bool> Arranque::deveSairAposInstalar() {
    const bool entregue = co_await Updater::instalarAgora(true);
    if (!entregue) co_return false;
    co_await QCoro::sleepFor(esperaAntesDeSair);
    co_return true;
}

QCoro::Task<> Arranque::aposSessao() {
    // With the VPN mode "always" the home page comes once the tunnel's start has ended.
    co_await FailsafeVpn::setupVpnFailsafe();
    // The new-content refresh runs on its own; nobody waits for it.
    ContentNotifications::refresh();
}

QCoro::Task<> Arranque::largarLeitorAntesDeSair() {
    Palco::desligar();
    QQuickWindow* w = Palco::janela;
    if (!w || !w->isExposed()) {
        // A hidden or minimised window draws nothing: the release runs on the
        // next turn of the event loop instead, and the quit waits for that turn.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return;
    }
    for (int i = 0; i < 2 && w && w->isExposed(); ++i) {
        w->update();
        // A window that stops drawing (hidden, minimised) must not hold the quit.
        co_await esperarSinal(w, &QQuickWindow::frameSwapped, std::chrono::milliseconds(500));
        w = Palco::janela;
    }
}

QCoro::Task<> Arranque::libertarSessaoAoSair() {
    if (!Gateway::token()) co_return;
    // A release that does not answer in time is cut short: the viewer is
    // waiting for the window to go away.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [] { Rede::abortarPedidos(); });
    limite.start(esperaLibertacao);
    co_await Gateway::releaseSession();
    limite.stop();
    // The session is no longer this device's: the home page, closing after the
    // event loop has stopped, has nothing left to release.
    Gateway::largarSessao();
}

QCoro::Task<> Arranque::prepararSaida() {
    // A ready update is handed to the swap script, which replaces the app
    // folder once this process has ended and does not reopen it.
    try {
        co_await Updater::aoSair();
    } catch (...) {
    }
    // A volume change still inside its quiet period is written now, or it is lost.
    Som::gravarPendente();
    try {
        co_await largarLeitorAntesDeSair();
    } catch (...) {
    }
    // The tunnel goes with the app (terminate, kill after its grace): a viewer
    // does not expect a process left behind, and the failsafe brings it back
    // at the next start. Whether it is wanted is left as it is.
    co_await MacVpn::aoSair();
    // Store writes run on a background writer; the last of them (this volume,
    // the last channel, the preview's player closed just now) end here. A
    // write given later still ends before the process does: the writer waits
    // for it when it is destroyed.
    ficheiro::esperarEscritas();
    // The home page releases the session when it closes, but at quit it closes
    // only after the event loop has stopped, when no request can go out.
    co_await libertarSessaoAoSair();
    // Whatever is still in flight (the new-content refresh, a heartbeat) is
    // cancelled, and its coroutine gets a turn of the event loop to end,
    // instead of being abandoned with the process.
    Rede::abortarPedidos();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    SondaTeste::anunciar(QStringLiteral("saida-preparada"));
}

}  // namespace velora
