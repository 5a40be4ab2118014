/*
 * Paints a rounded rectangle with a diagonal gradient over an optional blurred shadow, on the CPU.
 * The blur is the costly step, so paint() keeps the finished shadow in m_sombra and reuses it
 * while the size in device pixels stays the same. Setters that affect the shadow go through
 * mudou(), which drops that image before signalling; the two gradient colours only signal. The
 * constructor ties the signal to update(), so a changed property leads to a repaint.
 */
#include "degrade_arredondado.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace velora {
namespace {

// One box blur of the alpha channel along rows (horizontal) or columns, with
// a window of 2r+1; edges read as transparent.
void caixa(QImage& img, int r, bool horizontal) {
    // The window's sum slides along the line, so the cost per pixel does not grow with r. With r =
    // 1 a line of alphas 255, 255, 255 becomes 170, 255, 170: the end windows hold two pixels but
    // still divide by 3, which fades the edge.
    const int w = img.width(), h = img.height();
    const int linhas = horizontal ? h : w;
    const int n = horizontal ? w : h;
    const int janela = 2 * r + 1;
    std::vector<int> alfa(size_t(n), 0);
    for (int l = 0; l < linhas; ++l) {
        const auto px = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(img.scanLine(i))[l];
        };
        // The line is copied first because the loop below overwrites pixels whose old alpha it
        // must still subtract.
        for (int i = 0; i < n; ++i) alfa[size_t(i)] = qAlpha(px(i));
        int soma = 0;
        for (int i = 0; i <= r && i < n; ++i) soma += alfa[size_t(i)];
        for (int i = 0; i < n; ++i) {
            px(i) = qRgba(0, 0, 0, soma / janela);
            const int entra = i + r + 1;
            const int sai = i - r;
            if (entra < n) soma += alfa[size_t(entra)];
            if (sai >= 0) soma -= alfa[size_t(sai)];
        }
    }
}

// A Gaussian-like blur of an image's alpha (three box blurs), by radius in
// pixels; the result is black at the blurred alpha.
QImage desfocar(const QImage& origem, int raio) {
    QImage img = origem.convertToFormat(QImage::Format_ARGB32);
    if (raio <= 0 || img.isNull()) return img;
    // Three boxes of a third of the radius come close to a Gaussian.
    const int r = qMax(1, raio / 3);
    // A radius of 12 gives r = 4, a window of 9 pixels. Each box spreads the alpha by r, so from a
    // radius of 3 up the three together reach no further than the radius.
    for (int i = 0; i < 3; ++i) {
        caixa(img, r, true);
        caixa(img, r, false);
    }
    return img;
}

}  // namespace

DegradeArredondado::DegradeArredondado(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &DegradeArredondado::aspetoMudou, this, [this] { update(); });
}

// The absolute offset makes room for a shadow moved up as well as down: radius 12 with offset -4
// gives 16 on each side. A fully transparent shadow takes no room, and paint() reads that 0 as no
// shadow.
qreal DegradeArredondado::margem() const {
    if (m_corSombra.alpha() == 0) return 0;
    return std::ceil(m_raioSombra + std::abs(m_sombraY));
}

void DegradeArredondado::paint(QPainter* p) {
    const qreal m = margem();
    const QRectF forma = boundingRect().adjusted(m, m, -m, -m);
    if (forma.isEmpty()) return;
    p->setRenderHint(QPainter::Antialiasing);
    if (m > 0) {
        const qreal escala = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const QSize tamanho = (boundingRect().size() * escala).toSize();
        // Only the size is compared here; a change of colour, radius or offset has already emptied
        // the image in mudou().
        if (m_sombra.isNull() || m_sombraPara != tamanho) {
            QImage base(tamanho, QImage::Format_ARGB32);
            base.fill(Qt::transparent);
            {
                // The inner block ends the painter before the image is read by the blur.
                QPainter q(&base);
                q.setRenderHint(QPainter::Antialiasing);
                q.scale(escala, escala);
                q.setPen(Qt::NoPen);
                q.setBrush(Qt::black);
                q.drawRoundedRect(forma.translated(0, m_sombraY), m_raio, m_raio);
            }
            QImage desfocada = desfocar(base, qRound(m_raioSombra * escala));
            // Coverage to colour: the shadow's colour at the blurred alpha.
            QImage sombra(tamanho, QImage::Format_ARGB32_Premultiplied);
            sombra.fill(Qt::transparent);
            {
                QPainter q(&sombra);
                q.drawImage(0, 0, desfocada);
                // SourceIn keeps the blurred alpha as a mask and multiplies it by the colour's
                // own: alpha 128 over coverage 128 leaves about 64.
                q.setCompositionMode(QPainter::CompositionMode_SourceIn);
                q.fillRect(sombra.rect(), m_corSombra);
            }
            // Set after painting, because a painter on an image with a ratio works in logical
            // units while rect() counts pixels. With it the image covers the item's logical size
            // when drawn.
            sombra.setDevicePixelRatio(escala);
            m_sombra = sombra;
            m_sombraPara = tamanho;
        }
        p->drawImage(QPointF(0, 0), m_sombra);
    }
    QLinearGradient g(forma.topLeft(), forma.bottomRight());
    g.setColorAt(0, m_inicio);
    g.setColorAt(1, m_fim);
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawRoundedRect(forma, m_raio, m_raio);
}

// The image goes first, so a repaint caused by the signal cannot find the old shadow.
void DegradeArredondado::mudou() {
    m_sombra = QImage();
    emit aspetoMudou();
}

void DegradeArredondado::setInicio(const QColor& c) {
    if (c == m_inicio) return;
    m_inicio = c;
    emit aspetoMudou();
}
void DegradeArredondado::setFim(const QColor& c) {
    if (c == m_fim) return;
    m_fim = c;
    emit aspetoMudou();
}
void DegradeArredondado::setRaio(qreal r) {
    if (qFuzzyCompare(r, m_raio)) return;
    m_raio = r;
    mudou();
}
void DegradeArredondado::setCorSombra(const QColor& c) {
    if (c == m_corSombra) return;
    m_corSombra = c;
    mudou();
}
void DegradeArredondado::setRaioSombra(qreal r) {
    if (qFuzzyCompare(r, m_raioSombra)) return;
    m_raioSombra = r;
    mudou();
}
void DegradeArredondado::setSombraY(qreal y) {
    if (qFuzzyCompare(y, m_sombraY)) return;
    m_sombraY = y;
    mudou();
}

}  // namespace velora
