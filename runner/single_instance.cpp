#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velora::runner {
namespace {

const QByteArray kAsk = QByteArrayLiteral("ativar\n");
const QByteArray kOk = QByteArrayLiteral("ok\n");
const QByteArray kQuitting = QByteArrayLiteral("a sair\n");

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 2000;
constexpr unsigned long kPauseMs = 50;

}  // namespace

SingleInstance::SingleInstance(const QString& runtimeDir, const QString& key, QObject* parent) : QObject(parent) {
    // A short name whatever the key's length: socket paths are limited to
    // about a hundred bytes.
    const QByteArray id = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString base = QDir(runtimeDir).filePath(QStringLiteral("velora-") + QString::fromLatin1(id));
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".sock");
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();  // removes the socket file
    if (fd_ >= 0) ::close(fd_);
}

QString SingleInstance::defaultKey() {
    // The same folder the app keeps its files in: Qt's reading of
    // XDG_DATA_HOME (an absolute path, else ~/.local/share).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velora");
}

QString SingleInstance::defaultRuntimeDir() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

bool SingleInstance::tryLock() {
    if (fd_ < 0) {
        // Close-on-exec: the children (the tunnel, the update's swap script,
        // which outlives us) must not keep the lock after we have gone.
        fd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
    }
    return ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::Answer SingleInstance::ask() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectMs)) return Answer::Nobody;
    socket.write(kAsk);
    if (!socket.waitForBytesWritten(kAnswerMs)) return Answer::Nobody;
    QByteArray line;
    QElapsedTimer t;
    t.start();
    while (!line.endsWith('\n') && t.elapsed() < kAnswerMs) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(kAnswerMs - t.elapsed()))) break;
        line += socket.read(64);
    }
    if (line == kOk) return Answer::Ok;
    if (line == kQuitting) return Answer::Quitting;
    return Answer::Nobody;
}

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds wait, const std::function<void()>& waiting) {
    QElapsedTimer t;
    t.start();
    bool told = false;
    for (;;) {
        if (tryLock()) return Outcome::First;
        const Answer a = ask();
        if (a == Answer::Ok) return Outcome::Handed;
        if (a == Answer::Quitting && !std::exchange(told, true) && waiting) waiting();
        // Quitting, or still starting and not listening yet: its lock goes
        // when it ends, or its socket answers once it listens.
        if (t.elapsed() >= wait.count()) return Outcome::TimedOut;
        QThread::msleep(kPauseMs);
    }
}

bool SingleInstance::listen(std::function<bool()> quitting) {
    if (fd_ < 0 || server_) return false;
    // Ours alone now: whatever is there was left by an app that is gone.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this, quitting = std::move(quitting)] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s, quitting] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > 256) s->abort();  // not one of ours
                    return;
                }
                if (s->readLine(256) != kAsk) {
                    s->abort();
                    return;
                }
                const bool leaving = quitting && quitting();
                s->write(leaving ? kQuitting : kOk);
                s->disconnectFromServer();
                if (!leaving) emit activationRequested();
            });
        }
    });
    return true;
}

}  // namespace velora::runner
