#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <vector>

namespace cantrix::test {

// A session bus of the test's own: a dbus-daemon that lives as long as this
// object. The code under test gets a connection to it; programs started with
// run() or start() get it as their session bus.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        const QDeadlineTimer deadline(20000);
        while (!daemon_.canReadLine() && daemon_.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            daemon_.waitForReadyRead(100);
        }
        address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : connections_) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ready() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // A connection of its own to this bus (as another program has).
    QDBusConnection connect() {
        const QString name = QStringLiteral("private-bus-%1").arg(connections_.size());
        connections_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        return env;
    }

    // Starts `program` on this bus; it ends with the returned process.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args) const {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->start(program, args);
        return p;
    }

    struct Ran {
        int exitCode = -1;
        QString out;  // standard output, without the last line end
    };
    // Runs `program` to its end while this thread's events go on (the code
    // under test answers it meanwhile).
    Ran run(const QString& program, const QStringList& args) const {
        std::unique_ptr<QProcess> p = start(program, args);
        const bool ended =
            QTest::qWaitFor([&] { return p->state() == QProcess::NotRunning; }, 30000);
        if (!ended) {
            p->kill();
            p->waitForFinished(5000);
            return {};
        }
        QString out = QString::fromUtf8(p->readAllStandardOutput());
        if (out.endsWith(QLatin1Char('\n'))) {
            out.chop(1);
        }
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, out};
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

}  // namespace cantrix::test
