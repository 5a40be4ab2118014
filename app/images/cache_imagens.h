#pragma once
// The app's images as screens use them: the provider installed on the QML
// engine ("image://velora/…"), the process-wide loader with its disk cache in
// "<cache folder>/imagens" and its decoded-image memory (the limits are
// ImagensDescodificadas::kMaximoImagens and kMaximoBytes), and forgetting an
// address whose content changed (the brand logo file is replaced at run time).
// QML shows images with ImagemRede, which builds its image URL here.
#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace velora {

class CarregadorImagens;

class CacheImagens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    inline static const QString kFornecedor = QStringLiteral("velora");

    static CacheImagens* instancia();
    static CacheImagens* create(QQmlEngine*, QJSEngine*);

    // Adds the provider to the engine; before the first screen loads.
    static void instalar(QQmlEngine* engine);
    // The process-wide loader, made on first use; it works in the
    // application's (user-interface) thread.
    [[nodiscard]] static CarregadorImagens* carregador();
    [[nodiscard]] static QString pastaDisco();
    // "image://velora/<address percent-encoded>"; empty for an empty address.
    [[nodiscard]] static QString url(const QString& endereco);
    // Drops every decoded width of the address; the ImagemRede items showing
    // it load it again.
    static void esquecer(const QString& endereco);
    // The app's own local image (the stored brand logo) may be shown; no
    // other local file or resource is read (CarregadorImagens::permitirLocal).
    static void permitirLocal(const QString& endereco);

    Q_INVOKABLE QString fonte(const QString& endereco) const { return url(endereco); }
    // The key an address is kept under (esquecido carries it).
    Q_INVOKABLE QString chave(const QString& endereco) const;

signals:
    void esquecido(const QString& chave);

private:
    CacheImagens() = default;
};

}  // namespace velora
