#pragma once
// The files of the tunnel, prepared on a worker thread before each start: the
// executable checked against the expected digest (and replaced from the
// packaged copy when it differs) and "vpn.conf" written. Plain functions of
// paths and bytes, so they run anywhere and touch no app state.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velora::instalacao {

struct Pedido {
    QString executavel;    // "wireproxy" in the support folder
    QString configuracao;  // "vpn.conf" there
    QString pacote;        // the packaged gzip copy
    QByteArray digest;     // expected SHA-256 of the executable, lower-case hex
    QByteArray textoConf;
};

// Where the packaged copy lies: "assets/bin/wireproxy.gz" beside the folder of
// the app library (the build tree and the installed app folder alike).
[[nodiscard]] QString pacotePadrao();
// The digest of the wireproxy built with this app.
[[nodiscard]] QByteArray digestPadrao();

// Installs the executable, then writes the configuration. None on success, or
// the error's one-line description ("erro de formato: …", "erro de ficheiro:
// …, caminho '…'").
[[nodiscard]] std::optional<QString> preparar(const Pedido& p);

// The executable alone (see preparar).
[[nodiscard]] std::optional<QString> instalarExecutavel(const QString& executavel, const QString& pacote,
                                                        const QByteArray& digest);

// Whole gzip data (15-bit window) unpacked, at most `maximo` bytes; none when
// the data is not valid gzip or unpacks to more.
[[nodiscard]] std::optional<QByteArray> gunzip(const QByteArray& dados, qint64 maximo);

// Writes `conteudo` to `caminho` through a file that has `permissoes` from
// its creation and is renamed over the old one: a reader never sees half a
// file, and nobody else can ever open it (a private key lives in "vpn.conf").
[[nodiscard]] bool gravarPrivado(const QString& caminho, const QByteArray& conteudo, int permissoes);

}  // namespace velora::instalacao
