/*
 * Each MacPlatform method sends one named call through CanalPlataforma and reduces the reply to a
 * bool, an optional or nothing; MacTitulo builds on two of them to set title and app name
 * together.
 */
#include "mac_platform.h"

#include "canal_plataforma.h"

namespace velora {

QCoro::Task<> MacPlatform::setTitle(QString titulo) {
    co_await CanalPlataforma::invocar(QStringLiteral("setTitle"), titulo);
}

QCoro::Task<> MacPlatform::setAppName(QString nome) {
    co_await CanalPlataforma::invocar(QStringLiteral("setAppName"), nome);
}

QCoro::Task<bool> MacPlatform::openExternalUrl(QString url) {
    const auto r = co_await CanalPlataforma::invocar(QStringLiteral("openExternalUrl"), url);
    // The type check matters because QVariant::toBool would also turn the number 1 or the text "x"
    // into true.
    const bool aberto = r.ok() && r.valor.typeId() == QMetaType::Bool && r.valor.toBool();
    co_return aberto;
}

QCoro::Task<bool> MacPlatform::terminate() {
#ifdef VELORA_TEST_SEAMS
    // Window tests: a runner that would not quit, to see the app end itself.
    if (qEnvironmentVariableIsSet("VELORA_TEST_TERMINATE_RECUSADO")) co_return false;
#endif
    const auto r = co_await CanalPlataforma::invocar(QStringLiteral("terminate"));
    // Only the call's success counts here; any value in the reply is ignored.
    co_return r.ok();
}

namespace {
// Built outside the coroutine: g++ 12 cannot take braced lists inside one.
QVariantMap mapaNotificacao(const QString& titulo, const QString& corpo) {
    return {{QStringLiteral("title"), titulo}, {QStringLiteral("body"), corpo}};
}
}  // namespace

QCoro::Task<> MacPlatform::notify(QString titulo, QString corpo) {
    co_await CanalPlataforma::invocar(QStringLiteral("showNotification"), mapaNotificacao(titulo, corpo));
}

QCoro::Task<std::optional<qint64>> MacPlatform::systemAccent() {
    const auto r = co_await CanalPlataforma::invocar(QStringLiteral("systemAccent"));
    if (!r.ok() || !r.valor.isValid() || r.valor.isNull()) co_return std::nullopt;
    // Text such as "abc" fails the conversion and gives nullopt, while a real 0 is still returned
    // as a value.
    bool ok = false;
    const qint64 v = r.valor.toLongLong(&ok);
    if (!ok) co_return std::nullopt;
    co_return v;
}

void MacTitulo::definir(const QString& nome) {
    const QString n = nome.trimmed();
    if (n.isEmpty()) return;
    // QCoro tasks start when called, so neither is awaited and failures go unreported; a blank
    // name has already returned, leaving both titles unchanged.
    MacPlatform::setTitle(n);
    MacPlatform::setAppName(n);
}

}  // namespace velora
