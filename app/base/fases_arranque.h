#pragma once
// A cheap timing log of start-up, shared by the runner and the app library
// (header-only, no dependencies, so the runner includes it too):
// with VELORA_FASES_ARRANQUE set, each mark prints "fase <nome> <ms>" on
// standard error, the milliseconds counted from the process's launch. Without
// it a mark costs one cached check of the environment.
//
// The origin is the same in both deliverables without their sharing any
// state: the variable's value when it is a CLOCK_MONOTONIC reading in
// nanoseconds (what a launcher that wants its own origin, such as the
// start-up benchmark, puts there), otherwise the process's start time as the
// kernel recorded it (to 10 ms).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace velora::fases_arranque {

namespace detalhe {

inline double agoraMs(clockid_t relogio) {
    timespec t{};
    clock_gettime(relogio, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's start on the CLOCK_MONOTONIC scale: field 22 of
// /proc/self/stat is in clock ticks since boot, on the scale of
// CLOCK_BOOTTIME, which differs from CLOCK_MONOTONIC by the time suspended.
inline double inicioDoProcessoMs() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return agoraMs(CLOCK_MONOTONIC);
    char linha[1024] = {};
    const std::size_t n = std::fread(linha, 1, sizeof linha - 1, f);
    std::fclose(f);
    linha[n] = '\0';
    // The command's name may hold spaces and brackets: fields count from the last ')'.
    const char* p = std::strrchr(linha, ')');
    if (!p) return agoraMs(CLOCK_MONOTONIC);
    unsigned long long inicio = 0;
    // Fields 3..21 skipped, 22 read.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &inicio) != 1)
        return agoraMs(CLOCK_MONOTONIC);
    const double tiques = double(sysconf(_SC_CLK_TCK));
    const double desdeBoot = double(inicio) * 1e3 / tiques;
    return desdeBoot - (agoraMs(CLOCK_BOOTTIME) - agoraMs(CLOCK_MONOTONIC));
}

struct Estado {
    bool ativo = false;
    double origemMs = 0;
};

inline const Estado& estado() {
    static const Estado e = [] {
        Estado r;
        const char* v = std::getenv("VELORA_FASES_ARRANQUE");
        if (!v || !*v) return r;
        r.ativo = true;
        char* fim = nullptr;
        const unsigned long long ns = std::strtoull(v, &fim, 10);
        r.origemMs = (fim && *fim == '\0' && ns > 1) ? double(ns) / 1e6 : inicioDoProcessoMs();
        return r;
    }();
    return e;
}

}  // namespace detalhe

inline bool ativas() { return detalhe::estado().ativo; }

inline void marcar(const char* nome) {
    const auto& e = detalhe::estado();
    if (!e.ativo) return;
    std::fprintf(stderr, "fase %s %.1f\n", nome, detalhe::agoraMs(CLOCK_MONOTONIC) - e.origemMs);
    std::fflush(stderr);
}

}  // namespace velora::fases_arranque
