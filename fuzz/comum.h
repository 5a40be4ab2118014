#pragma once
// What every fuzz target shares: the Qt application object some readers need
// (image plug-ins, text boundaries), Qt's own warnings kept off the output, and
// the check that turns a broken promise of a reader into a finding.
#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace velora::fuzz {

inline void iniciar() {
    // Readers log what they refuse; a run of millions of inputs must not.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
        if (tipo == QtFatalMsg) {
            std::fprintf(stderr, "qFatal: %s\n", qPrintable(texto));
            std::abort();
        }
    });
    static int argc = 1;
    static char nome[] = "velora-fuzz";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: it lives as long as the process, as in the app.
    static auto* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

inline QByteArray bytes(const uint8_t* dados, size_t n) {
    return QByteArray(reinterpret_cast<const char*>(dados), qsizetype(n));
}

[[noreturn]] inline void falha(const char* ficheiro, int linha, const char* condicao) {
    std::fprintf(stderr, "%s:%d: promessa quebrada: %s\n", ficheiro, linha, condicao);
    std::abort();
}

}  // namespace velora::fuzz

// A property every input must keep; its failure is a finding like a crash.
#define EXIGIR(condicao)                                                       \
    do {                                                                       \
        if (!(condicao)) ::velora::fuzz::falha(__FILE__, __LINE__, #condicao); \
    } while (false)

// Every target starts Qt the same way.
#define VELORA_FUZZ_INICIO                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { \
        ::velora::fuzz::iniciar();                       \
        return 0;                                        \
    }
