#pragma once
// Which of a player's error messages are reported to the gateway. The engine
// logs a damaged stream's error once per frame; each report is a request, so
// a repeat of the same message within kJanelaRepeticao is dropped, and no more
// than kMaximoPorMinuto reports go out in any minute. What is dropped is not
// counted or reported later: the first of a kind says what happened.
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <deque>

namespace velora {

class FiltroErros {
public:
    static constexpr qint64 kJanelaRepeticao = 30;  // seconds
    static constexpr int kMaximoPorMinuto = 10;

    // Whether this message, given at `agora` (seconds since the epoch; the
    // app's clock, Relogio), is reported.
    [[nodiscard]] bool deixarPassar(const QString& mensagem, qint64 agora);

private:
    QHash<QString, qint64> m_ultimos;  // message -> when last reported
    std::deque<qint64> m_envios;       // the reports of the last minute, oldest first
};

}  // namespace velora
