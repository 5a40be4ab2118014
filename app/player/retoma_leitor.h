#pragma once
// Resume saving of a film or episode: its position sent every `periodo` while
// it plays, and once more, from the mirrored values, when it closes (closing
// never waits on the engine). The gateway's answer is not waited for.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

namespace velora {

class Leitor;

class RetomaLeitor : public QObject {
    Q_OBJECT

public:
    RetomaLeitor(Leitor* leitor, QObject* parent = nullptr) : QObject(parent), m_leitor(leitor) {}

    // Cancels any earlier timer and saves `id`'s position every `periodo`.
    void comecar(const QString& id);
    // Stops the timer and sends `id`'s position once more (the player closes).
    void ultima(const QString& id);

    static inline std::chrono::milliseconds periodo{15000};  // tests shorten it

private:
    void enviar();

    Leitor* m_leitor;
    QString m_id;
    std::unique_ptr<QTimer> m_timer;
};

}  // namespace velora
