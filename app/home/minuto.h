#pragma once
// A tick at every turn of the local clock's minute, for what shows a
// programme's progress (which counts whole minutes) without a timer each.
#include <QObject>
#include <QTimer>

namespace velora {

class Minuto : public QObject {
    Q_OBJECT
public:
    static Minuto* instancia();
signals:
    void passou();

private:
    Minuto();
    void armar();
    QTimer m_timer;
};

}  // namespace velora
