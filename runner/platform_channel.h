#pragma once
// The handler of the platform channel "com.velora.mac/platform": the few things
// the app asks of the native side. Calls and replies are bytes of the channel
// codec (channel/codec.h).
//
//   "setTitle"         text, not empty        -> nothing | error "bad-title"
//   "setAppName"       text, not empty        -> nothing | error "bad-app-name"
//   "openExternalUrl"  text                   -> bool (only https on an allowed host)
//   "terminate"        -                      -> nothing, then the quit path
//   "showNotification" {"title","body"} texts -> nothing | error "bad-notification"
//   "systemAccent"     -                      -> 0xAARRGGBB integer | nothing
//
// Anything else, including bytes that do not decode, is answered "not implemented".
#include "runner/app_menu.h"
#include "runner/notifier.h"
#include "runner/reply_handle.h"
#include "runner/system_accent.h"
#include "runner/url_opener.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <functional>

namespace velora::runner {

class Messenger;

class PlatformChannel final : public QObject {
    Q_OBJECT
public:
    struct Services {
        UrlOpener* opener = nullptr;
        Notifier* notifier = nullptr;
        AccentSource* accent = nullptr;
        Menu* mainMenu = nullptr;    // may be none: renaming then changes nothing
        std::function<void()> quit;  // the quit path; run on a later turn of the event loop
        QStringList allowedHosts = allowedWebHosts();
    };

    PlatformChannel(QWindow* window, Services services, QObject* parent = nullptr);

    void handle(const QByteArray& call, ReplyHandle reply);

    // Answers the platform channel of the given messenger.
    void install(Messenger& messenger);

private:
    void setTitle(const QVariant& arg, const ReplyHandle& reply);
    void setAppName(const QVariant& arg, const ReplyHandle& reply);
    void openExternalUrl(const QVariant& arg, const ReplyHandle& reply);
    void terminate(const ReplyHandle& reply);
    void showNotification(const QVariant& arg, const ReplyHandle& reply);
    void systemAccent(const ReplyHandle& reply);

    QPointer<QWindow> window_;
    Services services_;
};

}  // namespace velora::runner
