/*
 * Keeps decoded images in a list ordered by use, with a hash from key to list node, so a hit moves
 * to the front without a scan. New images enter at the front and evictions leave from the back.
 * One mutex guards the list, the hash and the byte total, which change together.
 */
#include "imagens_descodificadas.h"

namespace velora {

ImagensDescodificadas::ImagensDescodificadas(int maximoImagens, qint64 maximoBytes)
    : m_maximoImagens(maximoImagens), m_maximoBytes(maximoBytes) {}

std::optional<QImage> ImagensDescodificadas::procurar(const QString& endereco, int largura) {
    QMutexLocker trinco(&m_mutex);
    const auto it = m_indice.constFind(Chave{endereco, largura});
    if (it == m_indice.cend()) return std::nullopt;
    // Splicing relinks the node without copying it, so the iterator kept in the hash stays valid.
    m_lista.splice(m_lista.begin(), m_lista, it.value());
    return m_lista.front().imagem;
}

bool ImagensDescodificadas::contem(const QString& endereco, int largura) const {
    QMutexLocker trinco(&m_mutex);
    return m_indice.contains(Chave{endereco, largura});
}

// Called with m_mutex held; the node is erased last because its size and key are read first.
void ImagensDescodificadas::retirar(Lista::iterator it) {
    m_bytes -= it->bytes;
    m_indice.remove(it->chave);
    m_lista.erase(it);
}

void ImagensDescodificadas::guardar(const QString& endereco, int largura, const QImage& imagem) {
    if (imagem.isNull()) return;
    const qint64 tamanho = imagem.sizeInBytes();
    QMutexLocker trinco(&m_mutex);
    Chave chave{endereco, largura};
    if (const auto it = m_indice.constFind(chave); it != m_indice.cend()) retirar(it.value());
    // The old entry is already gone, so an oversized replacement leaves no stale image under the
    // key.
    if (tamanho > m_maximoBytes) return;
    m_lista.push_front(Entrada{chave, imagem, tamanho});
    m_indice.insert(std::move(chave), m_lista.begin());
    m_bytes += tamanho;
    while (m_lista.size() > size_t(m_maximoImagens) || m_bytes > m_maximoBytes) retirar(std::prev(m_lista.end()));
}

void ImagensDescodificadas::esquecer(const QString& endereco) {
    QMutexLocker trinco(&m_mutex);
    for (auto it = m_lista.begin(); it != m_lista.end();) {
        // Taken first, since retirar invalidates the iterator it is given.
        const auto seguinte = std::next(it);
        if (it->chave.endereco == endereco) retirar(it);
        it = seguinte;
    }
}

void ImagensDescodificadas::limpar() {
    QMutexLocker trinco(&m_mutex);
    m_indice.clear();
    m_lista.clear();
    m_bytes = 0;
}

int ImagensDescodificadas::quantas() const {
    QMutexLocker trinco(&m_mutex);
    return int(m_lista.size());
}

qint64 ImagensDescodificadas::bytes() const {
    QMutexLocker trinco(&m_mutex);
    return m_bytes;
}

}  // namespace velora
