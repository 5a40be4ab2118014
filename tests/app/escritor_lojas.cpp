// A child process that writes every store of the support folder ($HOME) in a
// loop through the app's own classes, for escrita_lojas_test.cpp to kill at
// random moments. Starts at the step given as its argument; prints "pronto"
// once it has loaded the favourites, then each step's number once all of that
// step's files are written.
#include "escrita_lojas.h"

#include "base/ficheiro_atomico.h"
#include "base/relogio.h"

#include <QCoreApplication>
#include <QDir>
#include <QCoroTask>
#include <unistd.h>

using namespace velora;
using namespace velora::teste::escrita;

namespace {

void dizer(const QByteArray& linha) {
    // Unbuffered: what was said before the kill is in the pipe, nothing later.
    const QByteArray b = linha + '\n';
    (void)::write(STDOUT_FILENO, b.constData(), size_t(b.size()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int passo = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    QCoro::waitFor(Favorites::load());
    QDir().mkpath(AppPaths::updates());
    dizer("pronto");
    for (;; ++passo) {
        QCoro::waitFor(Favorites::toggle(itemDe(passo)));
        Som::guardar(volumeDe(passo));
        Som::gravarJa();
        UltimoCanal::guardar(canalDe(passo));
        const qint64 visto = vistoDe(passo);
        Relogio::fonte = [visto] { return visto; };
        ContentNotifications::markSeen();
        marcaDe(passo);
        Brand::guardar();
        // The logo goes where and as the brand's download puts it.
        ficheiro::gravar(Brand::ficheiroLogo(), logoDe(passo));
        Gateway::gravarSn(snDe(passo));
        Gateway::setForcedLogout(logoutDe(passo));
        if (!Updater::gravarFicha(versaoProntaDe(passo), instaladorDe(passo), sha256De(passo))) return 1;
        ficheiro::esperarEscritas();
        dizer(QByteArray::number(passo));
    }
}
