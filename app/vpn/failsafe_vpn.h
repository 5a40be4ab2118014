#pragma once
// The VPN failsafe, armed once the device has a session (after the boot's
// hello and after a login): with the panel's VPN active it starts the
// watchdog, and with the mode "always" it first brings the tunnel up itself.
// Each outcome is reported as a "vpn" event. It sits with the tunnel, above
// the gateway whose settings and events it uses.
#include <QCoroTask>

namespace velora {

class FailsafeVpn {
public:
    FailsafeVpn() = delete;
    // Never fails outwards. With the mode "always" it ends once the start has.
    static QCoro::Task<> setupVpnFailsafe();
};

}  // namespace velora
