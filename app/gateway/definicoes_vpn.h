#pragma once
// The tunnel settings the panel hello gives for this device, as one value.
// Only the hello changes them; the tunnel's failsafe and its settings row
// read them and follow their change signal.
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <optional>

namespace velora {

struct DefinicoesVpn {
    std::optional<bool> ativa;       // none until the first successful hello
    std::optional<QString> voucher;  // kept as it was when a hello turns the tunnel off
    std::optional<QString> modo;     // "auto" unless the panel says otherwise

    // These settings after a hello's "vpn" member: only an object whose
    // "active" is the boolean true turns the tunnel on; anything else turns it
    // off and leaves the voucher and mode as they were.
    [[nodiscard]] DefinicoesVpn comHello(const QJsonValue& vpn) const;

    friend bool operator==(const DefinicoesVpn&, const DefinicoesVpn&) = default;
};

class VpnDoPainel : public QObject {
    Q_OBJECT

public:
    static VpnDoPainel* instancia();
    // The settings of the last successful hello (all none before it).
    [[nodiscard]] static const DefinicoesVpn& atual();

signals:
    void mudou(const velora::DefinicoesVpn& definicoes);

private:
    VpnDoPainel() = default;
    // Written by the hello alone (and by tests through TesteGateway).
    static void definir(DefinicoesVpn definicoes);
    friend class Gateway;
    friend struct TesteGateway;
};

}  // namespace velora
