#pragma once
// The desktop's media controls and the keyboard's media keys: MPRIS 2 on the
// session bus ("org.mpris.MediaPlayer2.velora", object /org/mpris/MediaPlayer2),
// fed by what the app's players publish on the media channel and answering
// with commands on it. Without a session bus, or when the name cannot be had,
// the app runs as ever without it.
//
// What the desktop sees: "Playing"/"Paused" while a player is open, "Stopped"
// with no track when none is; the title (a film's or episode's title, or the
// channel's name) as xesam:title, the programme on air as xesam:artist, the
// logo or poster as a file:// address of a local image, the length and a
// position moving on by itself while playing. Play, pause and stop are always
// possible while a player is open; next and previous only where they zap
// (the live preview); seeking only for streams with a length.
#include "runner/media_channel.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace velora::runner {

class MprisService final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kName = "org.mpris.MediaPlayer2.velora";

    struct Hooks {
        std::function<void()> raise;
        std::function<void()> quit;
    };

    MprisService(MediaChannel* channel, Hooks hooks, QObject* parent = nullptr);
    ~MprisService() override;

    // Exports the object and takes the name (or, when another process has it,
    // "…velora.instance<pid>", as MPRIS allows). False without a bus.
    bool registerOn(const QDBusConnection& bus, const QString& name = QString::fromLatin1(kName));
    [[nodiscard]] QString serviceName() const { return name_; }

    [[nodiscard]] MediaChannel* channel() const { return channel_; }
    [[nodiscard]] const Hooks& hooks() const { return hooks_; }

    // The values the adaptors show.
    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] QDBusObjectPath trackId() const;

private:
    void stateChanged(const MediaState& before);
    void emitChanged(const char* interface, const QVariantMap& changed);

    MediaChannel* channel_;
    Hooks hooks_;
    QDBusConnection bus_{QString()};
    QString name_;
};

class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool Fullscreen READ fullscreen)
    Q_PROPERTY(bool CanSetFullscreen READ canSetFullscreen)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    [[nodiscard]] bool canQuit() const { return true; }
    [[nodiscard]] bool canRaise() const { return true; }
    [[nodiscard]] bool fullscreen() const { return false; }
    [[nodiscard]] bool canSetFullscreen() const { return false; }
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const { return QStringLiteral("Velora"); }
    [[nodiscard]] QString desktopEntry() const;
    [[nodiscard]] QStringList supportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};

class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canZap)
    Q_PROPERTY(bool CanGoPrevious READ canZap)
    Q_PROPERTY(bool CanPlay READ open)
    Q_PROPERTY(bool CanPause READ open)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    [[nodiscard]] QString playbackStatus() const { return service_->playbackStatus(); }
    [[nodiscard]] double rate() const { return 1.0; }
    void setRate(double) {}  // one speed only
    [[nodiscard]] QVariantMap metadata() const { return service_->metadata(); }
    [[nodiscard]] double volume() const;
    void setVolume(double volume);
    [[nodiscard]] qlonglong position() const;
    [[nodiscard]] bool canZap() const;
    [[nodiscard]] bool open() const;
    [[nodiscard]] bool canSeek() const;
    [[nodiscard]] bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString&) {}  // plays only what the app chooses

signals:
    void Seeked(qlonglong position);

private:
    MprisService* service_;
};

}  // namespace velora::runner
