#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace cantrix {

// One running copy of the program per settings file, so that two copies never
// write the same file over each other's changes.
//
// The first copy to start for a settings file holds a lock on a file named
// after a hash of the settings file's canonical path (in the user's runtime
// folder), and listens on a local socket of the same name. A later start for
// the same settings file finds the lock held, tells the first copy over the
// socket to come forward, and ends. The system releases the lock of a copy
// that crashed, so a stale lock or socket never stops the next start; a copy
// that ends removes both files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // this copy runs
        HandedOver,  // another copy runs and was told to come forward
        Unanswered,  // another copy holds the lock but could not be reached
    };

    // Decides this copy's role for `settingsFile` (bytes as the system takes
    // them). Waits at most about `waitMs` milliseconds for a copy that holds
    // the lock to start listening.
    explicit SingleInstance(const std::string& settingsFile, int waitMs = 5000,
                            QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return role_; }
    // The name the lock and the socket are made from (for tests).
    const QString& key() const { return key_; }

    // The key for a settings file: the same for every path that names it.
    static QString keyFor(const std::string& settingsFile);

signals:
    // A later start asked this copy to come forward.
    void comeForward();

private:
    enum class LockResult { Locked, Held, Unavailable };
    LockResult tryLock(const QString& lockPath);
    bool tellRunningCopy(const QString& socketPath);
    void listen(const QString& socketPath);
    void acceptWaiting();
    void readFrom(int fd);
    void closeConnection(int fd);
    void stopListening();

    Role role_ = Role::Unanswered;
    QString key_;
    int lockFd_ = -1;    // the lock, held while this copy runs
    QString lockPath_;   // the file it is on
    int serverFd_ = -1;  // the listening socket, while this copy listens
    QString socketPath_;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    // The later starts connected, with what each sent of a line so far.
    struct Connection {
        std::unique_ptr<QSocketNotifier> notifier;
        std::string pending;
    };
    std::map<int, Connection> connections_;
    int reading_ = -1;  // the connection whose notifier's signal runs
};

}  // namespace cantrix
