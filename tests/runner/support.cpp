/*
 * Drives a platform channel with encoded calls and gathers the decoded replies, and gives tests a
 * private place on disk. The fake opener, its log and the scratch folders share one temporary
 * directory.
 */
#include "support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace velora::runner::test {
namespace {

QTemporaryDir& root() {
    // Created on first use and deleted with its contents at normal process exit.
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

bool Answer::failedWith(const QString& code) const {
    // An error carrying a message or details does not match, even with the right code.
    return replies == 1 && resposta && resposta->tipo == canal::Resposta::Tipo::Erro && resposta->codigo == code &&
           !resposta->mensagem.isValid() && !resposta->detalhes.isValid();
}

Answer callRaw(PlatformChannel& channel, const QByteArray& bytes) {
    Answer a;
    channel.handle(bytes, ReplyHandle([&a](const QByteArray& b) {
                       ++a.replies;
                       a.bytes = b;
                   }));
    (void)QTest::qWaitFor([&a] { return a.replies > 0; }, 5000);
    QCoreApplication::processEvents();
    // If no reply came, replies is still 0 and the Answer's success and failure checks are all
    // false.
    a.resposta = canal::descodificarResposta(a.bytes);
    return a;
}

Answer call(PlatformChannel& channel, const QString& method, const QVariant& arg) {
    return callRaw(channel, canal::codificarChamada({method, arg}));
}

QString fakeOpenerLog() { return root().filePath(QStringLiteral("opened.log")); }

void installFakeOpener() {
    const QString bin = root().filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/xdg-open"));
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(fakeOpenerLog()).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // The old PATH stays behind the fake folder, so other programs are still found.
    qputenv("PATH", (bin + QLatin1Char(':')).toUtf8() + qgetenv("PATH"));
    // A desktop-specific opener (kde-open, gio) would bypass xdg-open.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
}

QString scratchDir() {
    static int n = 0;
    // The counter gives each call its own folder: t1, t2 and so on.
    const QString dir = root().filePath(QStringLiteral("t%1").arg(++n));
    QDir().mkpath(dir);
    return dir;
}

}  // namespace velora::runner::test
