// velora-pacote: makes the signed update archive of an app folder.
//
//   velora-pacote --chave <Ed25519 private key, PEM> --pasta <app folder> --saida <archive.zip> [--sem-compressao]
//
// The folder is the one the install rules lay out (target velora_pasta_app).
// Its manifest is written into it (every file's SHA-256, signed with the key),
// then the folder is archived under "Velora/". The key never enters the
// repository: release keys come from the password manager, and the demo and
// test builds make their own at configure time.
#include "zip_escrita.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString chave, pasta, saida;
    bool comprimir = true;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto valor = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--chave")) chave = valor();
        else if (a == QLatin1String("--pasta")) pasta = valor();
        else if (a == QLatin1String("--saida")) saida = valor();
        else if (a == QLatin1String("--sem-compressao")) comprimir = false;
        else {
            std::fprintf(stderr, "velora-pacote: argumento desconhecido: %s\n", qPrintable(a));
            return 2;
        }
    }
    if (chave.isEmpty() || pasta.isEmpty() || saida.isEmpty()) {
        std::fprintf(stderr,
                     "uso: velora-pacote --chave <privada.pem> --pasta <pasta da app> --saida <pacote.zip>"
                     " [--sem-compressao]\n");
        return 2;
    }
    QString erro;
    if (!velora::pacote::criarPacote(pasta, chave, saida, &erro, comprimir)) {
        std::fprintf(stderr, "velora-pacote: %s\n", qPrintable(erro));
        return 1;
    }
    return 0;
}
