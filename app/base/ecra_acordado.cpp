#include "ecra_acordado.h"

#include "canal_plataforma.h"

namespace velora {
namespace {

// The call leaves before the first suspension, so an owner's acquire and
// release reach the runner in the order they were made.
QCoro::Task<> pedir(QString metodo, QString dono) {
    co_await CanalPlataforma::invocarEm(QByteArrayLiteral(VELORA_WAKELOCK_CHANNEL), metodo, dono);
}

}  // namespace

bool EcraAcordado::registar() { return CanalPlataforma::instalado(); }

void EcraAcordado::segurar(const QString& dono) { pedir(QStringLiteral("acquire"), dono); }

void EcraAcordado::largar(const QString& dono) { pedir(QStringLiteral("release"), dono); }

}  // namespace velora
