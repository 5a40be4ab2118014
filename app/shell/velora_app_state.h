#pragma once
// The app root's state: it holds the listener through which the system's quit
// request reaches the app.
#include <QObject>
#include <QQmlEngine>

namespace velora {

class VeloraAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VeloraAppState(QObject* parent = nullptr);
    ~VeloraAppState() override;

private:
    int ouvinteSaida = 0;
};

}  // namespace velora
