#pragma once
// The handle through which the stage reaches its embedded player's video view
// (to switch it to full screen). The embedded player stores its view here each
// time it builds; nothing clears it, so it may name a view that has stopped.
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace velora {

class LeitorPega : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* video READ video WRITE setVideo NOTIFY videoChanged)

public:
    using QObject::QObject;
    [[nodiscard]] QQuickItem* video() const { return m_video; }
    void setVideo(QQuickItem* video) {
        if (video == m_video) return;
        m_video = video;
        emit videoChanged();
    }

signals:
    void videoChanged();

private:
    QPointer<QQuickItem> m_video;
};

}  // namespace velora
