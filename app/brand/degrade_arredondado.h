#pragma once
// A rounded shape filled with a diagonal gradient (top left to bottom right),
// optionally over a soft shadow of its own shape, painted with QPainter. It
// looks the same under every scene graph renderer: Qt Quick's software
// renderer (a machine without a GPU) draws no shader effect, so a gradient
// masked by a shape, or a blurred drop shadow, made with effects would not
// show there at all.
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace velora {

class DegradeArredondado : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor inicio MEMBER m_inicio WRITE setInicio NOTIFY aspetoMudou)
    Q_PROPERTY(QColor fim MEMBER m_fim WRITE setFim NOTIFY aspetoMudou)
    // Corner radius; half the side makes a circle.
    Q_PROPERTY(qreal raio MEMBER m_raio WRITE setRaio NOTIFY aspetoMudou)
    // The shadow: its colour (none while transparent), blur radius and
    // downward offset. It spreads past the item by `margem` on every side, so
    // the item is laid out that much larger than the shape it fills.
    Q_PROPERTY(QColor corSombra MEMBER m_corSombra WRITE setCorSombra NOTIFY aspetoMudou)
    Q_PROPERTY(qreal raioSombra MEMBER m_raioSombra WRITE setRaioSombra NOTIFY aspetoMudou)
    Q_PROPERTY(qreal sombraY MEMBER m_sombraY WRITE setSombraY NOTIFY aspetoMudou)
    Q_PROPERTY(qreal margem READ margem NOTIFY aspetoMudou)

public:
    explicit DegradeArredondado(QQuickItem* parent = nullptr);

    void paint(QPainter* p) override;
    [[nodiscard]] qreal margem() const;

    void setInicio(const QColor& c);
    void setFim(const QColor& c);
    void setRaio(qreal r);
    void setCorSombra(const QColor& c);
    void setRaioSombra(qreal r);
    void setSombraY(qreal y);

signals:
    void aspetoMudou();

private:
    void mudou();

    QColor m_inicio;
    QColor m_fim;
    qreal m_raio = 0;
    QColor m_corSombra = Qt::transparent;
    qreal m_raioSombra = 0;
    qreal m_sombraY = 0;
    QImage m_sombra;  // made again when the size or the shadow changes
    QSize m_sombraPara;
};

}  // namespace velora
