#pragma once
// The images kept decoded in memory, keyed by (address, width asked for). Qt
// Quick's own pixmap cache has no limits we can set, so every image of the app
// is kept here instead: at most kMaximoImagens images and kMaximoBytes bytes of
// pixels, and when either limit is passed the least recently used go first.
// Safe to use from any thread (the image provider asks from Qt Quick's loader
// thread, decoders insert from worker threads).
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>
#include <optional>

namespace velora {

class ImagensDescodificadas {
public:
    // The limits of the app's decoded images, in one place.
    static constexpr int kMaximoImagens = 600;
    static constexpr qint64 kMaximoBytes = 120LL << 20;  // 125 829 120

    explicit ImagensDescodificadas(int maximoImagens = kMaximoImagens, qint64 maximoBytes = kMaximoBytes);
    ImagensDescodificadas(const ImagensDescodificadas&) = delete;
    ImagensDescodificadas& operator=(const ImagensDescodificadas&) = delete;

    // The image, now the most recently used one; nothing when it is not kept.
    [[nodiscard]] std::optional<QImage> procurar(const QString& endereco, int largura);
    // Whether it is kept, without counting as a use.
    [[nodiscard]] bool contem(const QString& endereco, int largura) const;
    // Keeps the image as the most recently used one (replacing one under the
    // same key), then drops the least recently used until both limits hold.
    // An image larger than the whole byte limit is not kept.
    void guardar(const QString& endereco, int largura, const QImage& imagem);
    // Drops every width of one address.
    void esquecer(const QString& endereco);
    void limpar();

    [[nodiscard]] int quantas() const;
    [[nodiscard]] qint64 bytes() const;

private:
    struct Chave {
        QString endereco;
        int largura = 0;
        bool operator==(const Chave&) const = default;
    };
    friend size_t qHash(const Chave& c, size_t semente) { return qHashMulti(semente, c.endereco, c.largura); }
    struct Entrada {
        Chave chave;
        QImage imagem;
        qint64 bytes = 0;
    };
    using Lista = std::list<Entrada>;  // most recently used first

    void retirar(Lista::iterator it);

    const int m_maximoImagens;
    const qint64 m_maximoBytes;
    mutable QMutex m_mutex;
    Lista m_lista;
    QHash<Chave, Lista::iterator> m_indice;
    qint64 m_bytes = 0;
};

}  // namespace velora
