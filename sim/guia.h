#pragma once
// The generated programme guide: each channel's day, from local midnight to the
// next, filled with programmes of 30 minutes to 2 hours. The same channel and
// day always give the same programmes.

#include <QDate>
#include <QList>
#include <QString>

namespace velora::sim {

struct Programa {
    qint64 inicio = 0;  // seconds since 1970-01-01 UTC
    qint64 fim = 0;
    QString titulo;
    QString descricao;
    int ordem = 0;  // its place in its day, from 0
};

[[nodiscard]] QList<Programa> programasDoDia(int canal, QDate dia);
// The day guide a channel gives: the day's programmes and the first few of the
// next day, as a gateway's guide runs on past midnight, so that late at night
// there is still something coming after the programme on air.
[[nodiscard]] QList<Programa> programasDoGuia(int canal, QDate dia);
// The programme on air at agora and the ones after it, limite in all.
[[nodiscard]] QList<Programa> programasDesde(int canal, qint64 agora, int limite);

}  // namespace velora::sim
