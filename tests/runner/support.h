#pragma once
// Shared pieces of the runner suites: calling the platform channel as the app
// does (encoded bytes in, encoded reply out) and in-process stand-ins for the
// desktop services.
#include "channel/codec.h"
#include "runner/notifier.h"
#include "runner/platform_channel.h"
#include "runner/system_accent.h"
#include "runner/url_opener.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

namespace velora::runner::test {

struct Answer {
    int replies = 0;                          // how many times the reply was delivered
    QByteArray bytes;                         // the last reply's bytes
    std::optional<canal::Resposta> resposta;  // decoded; none when malformed

    [[nodiscard]] bool notImplemented() const { return replies == 1 && bytes.isEmpty(); }
    [[nodiscard]] bool succeeded() const { return replies == 1 && resposta && resposta->ok(); }
    [[nodiscard]] bool failedWith(const QString& code) const;
    [[nodiscard]] QVariant value() const { return resposta ? resposta->valor : QVariant(); }
};

// Encodes the call, hands it to the handler and waits (events running) until
// it has answered; then lets the loop run once more so a second, wrong reply
// would be counted.
[[nodiscard]] Answer call(PlatformChannel& channel, const QString& method, const QVariant& arg = {});
[[nodiscard]] Answer callRaw(PlatformChannel& channel, const QByteArray& bytes);

class RecordingOpener final : public UrlOpener {
public:
    bool accept = true;
    QList<QUrl> opened;
    [[nodiscard]] bool open(const QUrl& url) override {
        opened << url;
        return accept;
    }
};

class RecordingNotifier final : public Notifier {
public:
    QList<QPair<QString, QString>> posts;
    void post(const QString& title, const QString& body) override { posts.append({title, body}); }
};

class FixedAccent final : public AccentSource {
public:
    std::optional<Argb> value;
    void read(Done done) override { done(value); }
};

// A file the fake "xdg-open" (first in PATH for this process) appends each
// argument it is started with to, one per line.
[[nodiscard]] QString fakeOpenerLog();
// Creates the fake opener and puts it first in PATH; call before the
// application object exists.
void installFakeOpener();

// A fresh folder for one test, removed when the test process ends.
[[nodiscard]] QString scratchDir();

}  // namespace velora::runner::test
