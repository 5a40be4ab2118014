#pragma once
// Writing a ZIP archive entry by entry (libarchive), with Unix modes and
// links kept: an app folder archived here extracts as it was.
#include <QByteArray>
#include <QString>
#include <memory>

struct archive;

namespace velora::pacote {

class EscritorZip {
public:
    // Opens the archive for writing. `comprimir` false stores the entries as
    // they are: quicker, for archives made and unpacked at once (tests).
    explicit EscritorZip(const QString& caminho, bool comprimir = true);
    ~EscritorZip();
    EscritorZip(const EscritorZip&) = delete;
    EscritorZip& operator=(const EscritorZip&) = delete;

    // Each entry's name is written as given, so a caller can also make the
    // archives an extractor must refuse ("../x", "/x", links out).
    bool pasta(const QString& nome, int modo = 0755);
    bool ficheiro(const QString& nome, const QByteArray& conteudo, int modo = 0644);
    bool ficheiroDoDisco(const QString& nome, const QString& caminho, int modo);
    bool ligacao(const QString& nome, const QString& alvo);
    // Ends the archive; false when anything failed since it was opened.
    bool fechar();
    [[nodiscard]] QString erro() const { return m_erro; }

private:
    bool falhar(const QString& texto);
    archive* m_a = nullptr;
    bool m_ok = false;
    QString m_erro;
};

// Every folder, file and link under `pasta`, named "<topo>/<path inside>".
bool arquivarPasta(EscritorZip& zip, const QString& pasta, const QString& topo = QStringLiteral("Velora"));

// The update archive of an app folder: signs the folder in place with the
// private key (its manifest), then archives it under "Velora/".
bool criarPacote(const QString& pasta, const QString& chavePrivadaPem, const QString& saida, QString* erro = nullptr,
                 bool comprimir = true);

}  // namespace velora::pacote
