#pragma once
// App-side wrappers of the platform channel. No error escapes them: without a
// runner, or when it lacks a method, they do nothing, give false or give none.
#include <QString>
#include <QCoroTask>
#include <optional>

namespace velora {

class MacPlatform {
public:
    MacPlatform() = delete;
    static QCoro::Task<> setTitle(QString titulo);
    static QCoro::Task<> setAppName(QString nome);
    [[nodiscard]] static QCoro::Task<bool> openExternalUrl(QString url);
    // True when the runner took the request to quit; otherwise the caller ends
    // the process itself.
    [[nodiscard]] static QCoro::Task<bool> terminate();
    static QCoro::Task<> notify(QString titulo, QString corpo);
    // 0xAARRGGBB, or none.
    [[nodiscard]] static QCoro::Task<std::optional<qint64>> systemAccent();
};

class MacTitulo {
public:
    MacTitulo() = delete;
    // Sets the window title and the app menu's name; a blank name changes nothing.
    static void definir(const QString& nome);
};

}  // namespace velora
