#pragma once
// Keeps the screen awake while its player plays: asks the runner's wake lock
// when the player is neither paused nor idle (nothing loaded, ended in error,
// stopped), and lets go when it pauses, goes idle or closes. A child of the
// player, so closing the player is what ends the hold.
#include "leitor.h"

#include <QObject>
#include <QString>

namespace velora {

class Despertar : public QObject {
    Q_OBJECT
public:
    explicit Despertar(Leitor* leitor);
    ~Despertar() override;

private:
    void seguir();

    Leitor* m_leitor;
    QString m_dono;
    bool m_segura = false;
};

}  // namespace velora
