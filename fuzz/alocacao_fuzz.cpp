// The tunnel allocation service's answer: the peer configuration written into
// the tunnel's configuration file.
#include "comum.h"

#include "vpn/mac_vpn.h"

using namespace velora;

VELORA_FUZZ_INICIO

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    if (const auto conf = MacVpn::lerAlocacao(fuzz::bytes(dados, n)))
        EXIGIR(conf->contains(QLatin1String("[Interface]")));
    return 0;
}
