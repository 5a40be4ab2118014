#pragma once
// The one place where the runner and the app library meet. Plain C types only,
// so neither side holds the other's objects: messages cross as bytes that each
// side encodes and decodes with its own copy of the codec (codec.h).
#include <cstddef>

extern "C" {

// Delivers a reply: bytes of an encoded reply, or no bytes (len 0) for
// "not implemented" / "no handler".
typedef void (*VeloraReplyFn)(void* replyCtx, const unsigned char* data, size_t len);

// Sends one encoded method call on a named channel to the runner. The reply
// function is called exactly once, on the user-interface thread.
typedef void (*VeloraSendFn)(void* hostCtx, const char* channel, const unsigned char* data, size_t len,
                             VeloraReplyFn reply, void* replyCtx);

// Asks the app whether it may exit. The app runs its exit preparation and then
// calls mayExit(mayExitCtx) exactly once.
typedef void (*VeloraExitRequestFn)(void* appCtx, void (*mayExit)(void* ctx), void* mayExitCtx);

struct VeloraHost {
    int abiVersion;     // VELORA_HOST_ABI_VERSION
    void* window;       // the runner's main QQuickView (as QQuickView*)
    VeloraSendFn send;  // messenger towards the runner
    void* hostCtx;
};

struct VeloraAppHooks {
    VeloraExitRequestFn requestExit;  // filled by the app
    void* appCtx;
};

// The app library's one entry point. Returns 0 once the user interface is shown,
// non-zero when start-up refused to go on (the message went to standard error).
typedef int (*VeloraAppMainFn)(const VeloraHost* host, VeloraAppHooks* hooks);
}

#define VELORA_HOST_ABI_VERSION 1
#define VELORA_APP_ENTRY_POINT "velora_app_main"
#define VELORA_PLATFORM_CHANNEL "com.velora.mac/platform"
// The screen wake lock, a service of its own beside the platform channel
// ("acquire"/"release" with the owner's name; see runner/wake_lock_channel.h).
#define VELORA_WAKELOCK_CHANNEL "com.velora.mac/wakelock"
// What plays, told to the runner, and the desktop's media commands handed back
// ("publish"/"nextCommand"; see runner/media_channel.h).
#define VELORA_MEDIA_CHANNEL "com.velora.mac/media"
