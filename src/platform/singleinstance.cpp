#include "platform/singleinstance.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>

namespace cantrix {

namespace {

// What a later start sends: one line.
constexpr char kComeForward[] = "come-forward\n";

// The user's own runtime folder where there is one (only the user can reach
// it); the temporary folder otherwise.
QString runtimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QFile::decodeName(runtime)).isDir()) {
        return QFile::decodeName(runtime);
    }
    return QDir::tempPath();
}

// The settings file by a name that every path to it shares: links and dots
// resolved in its folder (the file itself may not exist yet).
QString canonicalSettingsPath(const std::string& settingsFile) {
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(settingsFile)));
    const QString real = file.canonicalFilePath();
    if (!real.isEmpty()) {
        return real;
    }
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath())
                            : folder + QLatin1Char('/') + file.fileName();
}

}  // namespace

QString SingleInstance::keyFor(const std::string& settingsFile) {
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonicalSettingsPath(settingsFile)),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QStringLiteral("cantrix-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::SingleInstance(const std::string& settingsFile, int waitMs, QObject* parent)
    : QObject(parent), key_(keyFor(settingsFile)) {
    const QString base = runtimeFolder() + QLatin1Char('/') + key_;
    const QString lockPath = base + QStringLiteral(".lock");
    const QString socketPath = base + QStringLiteral(".socket");
    // The copy that holds the lock may have just taken it and not be
    // listening yet: ask again for a while.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const LockResult lock = tryLock(lockPath);
        if (lock != LockResult::Held) {
            // Without a lock file to hold (a runtime folder that cannot be
            // written), this copy runs unguarded rather than not at all.
            role_ = Role::First;
            if (lock == LockResult::Locked) {
                listen(socketPath);
            }
            return;
        }
        if (tellRunningCopy(socketPath)) {
            role_ = Role::HandedOver;
            return;
        }
        if (deadline.hasExpired()) {
            role_ = Role::Unanswered;
            return;
        }
        QThread::msleep(50);
    }
}

SingleInstance::~SingleInstance() {
    server_.reset();
    if (lockFd_ >= 0) {
        // The lock file goes while it is still locked: a start that opened it
        // just before finds, once it holds it, that it is no longer the file
        // of that name, and tries again (see tryLock).
        ::unlink(QFile::encodeName(lockPath_).constData());
        ::close(lockFd_);
    }
}

SingleInstance::LockResult SingleInstance::tryLock(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return LockResult::Unavailable;
    }
    // The system drops the lock when its holder ends, crashed or not.
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? LockResult::Held : LockResult::Unavailable;
    }
    // A holder that ended meanwhile removed the file this one opened.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return LockResult::Held;
    }
    lockFd_ = fd;
    lockPath_ = lockPath;
    return LockResult::Locked;
}

bool SingleInstance::tellRunningCopy(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(500)) {
        return false;
    }
    // The message waits in the socket until the running copy reads it; it
    // need not answer.
    socket.write(kComeForward, static_cast<qint64>(sizeof kComeForward - 1));
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen(const QString& socketPath) {
    // Holding the lock, any socket file left there is stale.
    QLocalServer::removeServer(socketPath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        // Later starts cannot reach this copy; the lock still keeps them
        // from running beside it.
        server_.reset();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            const auto read = [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == QByteArray(kComeForward)) {
                        emit comeForward();
                    }
                }
            };
            connect(socket, &QLocalSocket::readyRead, this, read);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // What came before the connection was taken.
            read();
        }
    });
    // While the program ends (and saves its settings), a later start waits
    // for the lock instead of handing over to a copy that is going.
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { server_.reset(); });
    }
}

}  // namespace cantrix
