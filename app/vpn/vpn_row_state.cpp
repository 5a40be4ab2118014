/*
 * Carries a flip of the switch to the tunnel and back to the screen: a coroutine awaits MacVpn,
 * sends a "vpn" event, then re-reads the tunnel's state, from which the texts are built. The busy
 * flag spans the whole action, so flips on one row cannot overlap. The row may be destroyed during
 * an await, so its members are touched afterwards only behind a QPointer check.
 */
#include "vpn_row_state.h"
#include "mac_vpn.h"

#include "base/navegacao.h"
#include "brand/brand.h"
#include "gateway/definicoes_vpn.h"
#include "gateway/gateway.h"

#include <QPointer>
#include <QVariantMap>

namespace velora {

VpnRowState::VpnRowState(QObject* parent)
    : QObject(parent), m_ativa(Gateway::definicoesVpn().ativa.value_or(false)), m_ligada(MacVpn::connected()) {}

QString VpnRowState::titulo() const {
    return m_ligada ? QStringLiteral("VPN ligada") : QStringLiteral("VPN disponível");
}

QString VpnRowState::subtitulo() const {
    if (!m_ligada) return QStringLiteral("Ativada no painel. Liga para proteger este Mac.");
    return QStringLiteral("O teu tráfego está protegido pelo túnel ") + Brand::nomeOuProduto() + QStringLiteral(".");
}

// The returned task is dropped; a QCoro task starts at once and runs on without its handle.
void VpnRowState::toggle(bool ligar) { correrToggle(ligar); }

QCoro::Task<> VpnRowState::correrToggle(bool ligar) {
    if (m_ocupado) co_return;
    QPointer<VpnRowState> eu(this);
    // Set before the first await, or a second flip could slip in.
    m_ocupado = true;
    emit estadoChanged();
    if (ligar) {
        const QString serial = co_await Gateway::deviceSn();
        const QString voucher = Gateway::definicoesVpn().voucher.value_or(QString());
        const MacVpn::Resultado r = co_await MacVpn::up(serial, voucher);
        // Closed meanwhile: the start went on, but nobody is told.
        if (!eu) co_return;
        QVariantMap dados;
        // A value in `r` is the error text, so true here means failure.
        dados.insert(QStringLiteral("ev"), r ? QStringLiteral("fail") : QStringLiteral("up"));
        dados.insert(QStringLiteral("msg"), r.value_or(QString()));
        Gateway::event(QStringLiteral("vpn"), dados);
        if (r) snack(*r);
    } else {
        co_await MacVpn::down();
        QVariantMap dados;
        dados.insert(QStringLiteral("ev"), QStringLiteral("down"));
        // Sent before the check, so a stop is reported even when the row is gone.
        Gateway::event(QStringLiteral("vpn"), dados);
        if (!eu) co_return;
    }
    m_ligada = MacVpn::connected();
    m_ocupado = false;
    emit estadoChanged();
}

void VpnRowState::snack(const QString& texto) {
    // The message strip shows one message at a time: this one replaces any.
    Navegacao::mensagem(texto);
}

}  // namespace velora
