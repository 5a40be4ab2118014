#pragma once
// The self-updater: asks the service for a newer version, downloads its
// installer into the updates folder and records it ("pronta.json"); later,
// at start-up or at quit, prepares the new app folder beside the installed
// one, verifies it, and hands it to the swap script, which replaces the
// installed folder once the app has ended and writes its result for the next
// start to report.
//
// A class with process-wide state and operations only; never instantiated.
// Everything runs on the user-interface thread; long pure work (digests,
// extraction, the manifest check) runs on workers and is awaited.
//
// The installed app is a self-contained folder named "Velora" holding
// bin/Velora (see bundlePathDe); an app run from anywhere else (a build tree,
// a system package) never installs an update.
#include "models/oferta_atualizacao.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace velora {

class Updater {
public:
    Updater() = delete;

    // ---- check and download (descarga.cpp) ------------------------------
    // Downloads the offered installer and records it. None when it is
    // downloaded and recorded (or already was); otherwise the text to show.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> descarregar(OfertaAtualizacao oferta);
    // The update check, then the download of what it offers; nothing shown.
    static QCoro::Task<> descarregarEmSilencio();
    // An https address without user information on the trusted download
    // domain (or one of its sub-domains) whose path ends in ".zip".
    [[nodiscard]] static bool isTrustedInstallerUrl(const QString& url);
    // At least 512 bytes, starting with "PK" (a ZIP archive).
    [[nodiscard]] static bool hasExpectedSignature(const QString& ficheiro);
    // "pronta.json" decoded, or none when missing, unreadable or not an object.
    [[nodiscard]] static std::optional<QJsonObject> lerFicha();
    [[nodiscard]] static QString ficha();
    // Records a downloaded installer as ready (no attempts yet), written
    // whole or not at all; false when it could not be written.
    [[nodiscard]] static bool gravarFicha(const QString& versao, const QString& ficheiroPronto, const QString& sha256);
    [[nodiscard]] static QByteArray conteudoFicha(const QString& versao, const QString& ficheiroPronto,
                                                  const QString& sha256);
    // Deletes every plain file of the updates folder except `manter` and "pronta.json".
    static void limparAntigos(const QString& manter);
    // The version as it goes into a file name: anything but A-Z a-z 0-9 . _ -
    // becomes "_".
    [[nodiscard]] static QString versaoSegura(const QString& versao);

    // The texts descarregar gives.
    static const QString kDadosInvalidos;
    static const QString kSemInstalador;
    static const QString kTamanhoInvalido;
    static const QString kFalhaTransferencia;
    static const QString kPacoteInvalido;
    [[nodiscard]] static QString respondeu(int status);

    // Size bounds of an installer, in bytes.
    static constexpr qint64 kMinimo = 1048576;
    static constexpr qint64 kMaximo = 1572864000;

    // ---- install, swap and result (instalacao.cpp) ----------------------
    // Reports the result of an earlier swap, then tells whether an update is
    // ready to install.
    [[nodiscard]] static bool haAtualizacaoPorInstalar();
    // Verifies the ready update beside the installed app and starts the swap
    // script. True when the script was started and the app must now end.
    [[nodiscard]] static QCoro::Task<bool> instalarAgora(bool relancar = true);
    // At quit: installs a ready update without reopening the app.
    static QCoro::Task<> aoSair();
    // Reads, reports and deletes "swap_result.json"; never fails.
    static void reportarResultadoDaTroca();
    [[nodiscard]] static QString resultadoDaTroca();
    // The ready installer, or none.
    [[nodiscard]] static std::optional<QString> prontaParaInstalar();
    // The app folder of an executable: the folder X with the resolved
    // executable at X/bin/Velora and X's own name "Velora"; else none.
    [[nodiscard]] static std::optional<QString> bundlePathDe(const QString& exe);
    // True when a file can be written in the folder.
    [[nodiscard]] static bool pastaEscrivivel(const QString& pasta);
    static void contarTentativa();
    // Deletes the updates folder.
    static void limpar();
    // Deletes leftover stage folders beside the app folder.
    static void limparEstagios();

    // What the reasons of a failed install check mean, one for one with the
    // checks of a macOS bundle: the archive's digest ("sha256"), its
    // extraction ("extracao"), the manifest's signature and the files
    // ("codesign"), the signing key ("team_id"), the new executable starting
    // here ("spctl") and the version it reports ("versao").

    // ---- the outside, through hooks tests may replace -------------------
    struct Comando {
        QString programa;  // absolute path
        QStringList argumentos;
        bool destacado = false;                   // started on its own, outliving the app; not waited for
        std::chrono::milliseconds limite{10000};  // a waited command is killed after this
    };
    struct SaidaComando {
        int estado = -1;   // exit status; -1 when it could not start, crashed or ran out of time
        QByteArray saida;  // standard output
    };
    using ExecutorComando = std::function<QCoro::Task<SaidaComando>(Comando)>;
    // Every outside program of the install runs through this; unset, runComandoReal.
    static inline ExecutorComando runComando;
    [[nodiscard]] static QCoro::Task<SaidaComando> runComandoReal(Comando comando);
    // The swap script's text; unset, lerSwapScriptReal (the packaged asset
    // "tool/swap.sh"). None when it cannot be read.
    static inline std::function<std::optional<QByteArray>()> lerSwapScript;
    [[nodiscard]] static std::optional<QByteArray> lerSwapScriptReal();
    // The running executable's resolved path; unset, the process's own.
    static inline std::function<QString()> executavel;

    // Time limits: the installer's first byte and each later piece, and how
    // long the new executable may take to report its version. Tests shorten them.
    static inline std::chrono::milliseconds esperaPrimeiroByte{30000};
    static inline std::chrono::milliseconds esperaEntrePecas{600000};
    static inline std::chrono::milliseconds esperaVersao{10000};
};

}  // namespace velora
