/*
 * Maps key codes to player actions, works out jump targets and formats clock text, all as
 * functions without state.
 */
#include "teclas_leitor.h"

#include <QChar>
#include <Qt>
#include <algorithm>

namespace velora::teclas {

Acao acao(int tecla) {
    switch (tecla) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause: return Acao::Pausa;
    case Qt::Key_Left: return Acao::Atras;
    case Qt::Key_Right: return Acao::Frente;
    case Qt::Key_Up: return Acao::MaisVolume;
    case Qt::Key_Down: return Acao::MenosVolume;
    case Qt::Key_F: return Acao::EcraInteiro;
    case Qt::Key_Escape: return Acao::Escape;
    case Qt::Key_M: return Acao::Mudo;
    default: return Acao::Nenhuma;
    }
}

qint64 alvoSalto(qint64 posicaoMs, bool atras) {
    // From 4000 ms, a jump back gives -6000, which is raised to 0.
    const qint64 alvo = atras ? posicaoMs - kSaltoMs : posicaoMs + kSaltoMs;
    return std::max<qint64>(alvo, 0);
}

QString tempo(double segundos, double total) {
    const qint64 s = qint64(std::max(segundos, 0.0));
    const QChar zero(u'0');
    // The total picks the shape, so the text keeps its form during playback: 65 s of a two-hour
    // film reads "0:01:05", of a short clip "1:05".
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, zero).arg(s % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
}

}  // namespace velora::teclas
