#include "platform/singleinstance.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>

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

// The address of the socket at `path`; false when the path does not fit.
bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

void closeFd(int fd) {
    while (::close(fd) != 0 && errno == EINTR) {
    }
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
    stopListening();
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
    sockaddr_un address{};
    if (!socketAddress(socketPath, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // A local socket connects or fails at once; the message then waits in
    // the socket until the running copy reads it, which need not answer.
    // Sending it waits a second at most.
    const timeval second{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    bool sent = false;
    if (connected == 0) {
        const std::size_t size = sizeof kComeForward - 1;
        ssize_t n;
        do {
            n = ::send(fd, kComeForward, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        sent = n == static_cast<ssize_t>(size);
    }
    closeFd(fd);
    return sent;
}

void SingleInstance::listen(const QString& socketPath) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address)) {
        return;  // later starts cannot reach this copy; the lock still keeps them out
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // Holding the lock, any socket file left there is stale.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 8) != 0) {
        // Later starts cannot reach this copy; the lock still keeps them
        // from running beside it.
        ::unlink(address.sun_path);
        closeFd(fd);
        return;
    }
    serverFd_ = fd;
    socketPath_ = socketPath;
    serverNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(serverNotifier_.get(), &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    // While the program ends (and saves its settings), a later start waits
    // for the lock instead of handing over to a copy that is going.
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { stopListening(); });
    }
}

void SingleInstance::acceptWaiting() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // none waiting (or a connection that went before it was taken)
        }
        Connection& c = connections_[fd];
        c.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(c.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // What came before the connection was taken.
        readFrom(fd);
    }
}

void SingleInstance::readFrom(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) {
        return;
    }
    reading_ = fd;
    const auto done = qScopeGuard([this] { reading_ = -1; });
    std::string& pending = it->second.pending;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const bool forward = pending.compare(0, end + 1, kComeForward) == 0;
                pending.erase(0, end + 1);
                if (forward) {
                    emit comeForward();
                }
            }
            // Nothing but one short line is ever sent: a longer one is not ours.
            if (pending.size() > sizeof buffer) {
                closeConnection(fd);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // more may come
        }
        closeConnection(fd);  // the other side closed, or the socket failed
        return;
    }
}

void SingleInstance::closeConnection(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) {
        return;
    }
    // The notifier goes first: it must not watch a closed descriptor. The
    // one whose signal runs this is let go of once the signal is done.
    std::unique_ptr<QSocketNotifier> notifier = std::move(it->second.notifier);
    notifier->setEnabled(false);
    if (fd == reading_) {
        notifier.release()->deleteLater();
    }
    connections_.erase(it);
    closeFd(fd);
}

void SingleInstance::stopListening() {
    while (!connections_.empty()) {
        closeConnection(connections_.begin()->first);
    }
    if (serverFd_ < 0) {
        return;
    }
    serverNotifier_.reset();
    ::unlink(QFile::encodeName(socketPath_).constData());
    closeFd(serverFd_);
    serverFd_ = -1;
}

}  // namespace cantrix
