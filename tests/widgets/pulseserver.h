#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>
#include <optional>

#include <string>
#include "platform/alsamixer.h"

namespace cantrix::test {

// An environment variable set for a while: restore() (or the destructor)
// gives it back its old value, or unsets it if it had none.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const char* name)
        : name_(name), old_(qgetenv(name)), hadOld_(qEnvironmentVariableIsSet(name)) {}
    ~EnvironmentOverride() { restore(); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void set(const QByteArray& value) {
        qputenv(name_, value);
        set_ = true;
    }
    void restore() {
        if (!set_) {
            return;
        }
        set_ = false;
        if (hadOld_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    QByteArray old_;
    bool hadOld_;
    bool set_ = false;
};

// A PulseAudio server of the test's own with one null sink, reached through
// PULSE_SERVER while it lives (the program's ALSA "default" device goes
// through it). Ended by its PID.
class PulseServer {
public:
    PulseServer() {
        const QString socket = dir_.path() + QStringLiteral("/native");
        QStringList args = {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                            QStringLiteral("--use-pid-file=false"),
                            // Without shared memory: Debian 12's PulseAudio
                            // now and then aborts on a memfd block of a client
                            // that has gone (its issue 824), and refuses every
                            // later connection. The audio is the same.
                            QStringLiteral("--disable-shm=yes"),
                            QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--load=module-null-sink sink_name=null"),
                            QStringLiteral("--load=module-native-protocol-unix socket=") + socket};
        if (::getuid() == 0) {
            args.prepend(QStringLiteral("--system=false"));
        }
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(logFile());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        server_.setProcessEnvironment(env);
        server_.start(QStringLiteral("pulseaudio"), args);
        if (!server_.waitForStarted(5000)) {
            return;
        }
        pulseServer_.set(("unix:" + socket).toUtf8());
        ReloadAlsaConfiguration();  // ALSA's "default" goes through this server now
        ready_ = QTest::qWaitFor(
            [this] {
                return run({QStringLiteral("pactl"), QStringLiteral("info")}).has_value();
            },
            5000);
        if (!ready_) {
            return;
        }
        // One recording of the sink's monitor for the server's whole life,
        // at a low latency. That also takes the null sink off its two-second
        // default latency, which would hold every new stream back for up to
        // two seconds; a sound card's sink does not do that.
        recorder_.setStandardOutputFile(monitorFile());
        recorder_.start(
            QStringLiteral("parec"),
            {QStringLiteral("--device=null.monitor"), QStringLiteral("--latency-msec=20"),
             QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
             QStringLiteral("--channels=2"), QStringLiteral("--raw")});
        ready_ = recorder_.waitForStarted(3000);
        // Ready once the recording flows, that is once the sink runs at the
        // recording's latency.
        ready_ = ready_ && QTest::qWaitFor([this] { return recordedBytes() > 0; }, 10000);
    }
    ~PulseServer() {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.terminate();
            recorder_.waitForFinished(3000);
        }
        pulseServer_.restore();
        ReloadAlsaConfiguration();
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) {
                server_.kill();
                server_.waitForFinished(1000);
            }
        }
    }
    bool ready() const { return ready_; }

    // The server's own messages, for a test that fails on it.
    QString logFile() const { return dir_.path() + QStringLiteral("/server.log"); }
    // Whether the server still runs: a refused connection is either the
    // client's fault or a server that has ended.
    bool running() const { return server_.state() == QProcess::Running; }
    QByteArray log() const {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs a client of this server; its output, or nothing when it failed.
    std::optional<QByteArray> run(const QStringList& command) {
        QProcess p;
        p.start(command.front(), command.mid(1));
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            return std::nullopt;
        }
        return p.readAllStandardOutput();
    }

    // The first percentage `pactl get-sink-volume null` reports.
    int sinkVolumePercent() {
        const auto out = run(
            {QStringLiteral("pactl"), QStringLiteral("get-sink-volume"), QStringLiteral("null")});
        if (!out) {
            return -1;
        }
        const qsizetype slash = out->indexOf('/');
        const qsizetype percent = out->indexOf('%', slash);
        return slash < 0 || percent < 0
                   ? -1
                   : out->mid(slash + 1, percent - slash - 1).trimmed().toInt();
    }

    // The monitor recording so far: raw 16-bit stereo at 44100 Hz.
    QString monitorFile() const { return dir_.path() + QStringLiteral("/monitor.raw"); }
    qint64 recordedBytes() const { return QFileInfo(monitorFile()).size(); }

    // Measures the monitor for `ms` milliseconds while the event loop runs:
    // sox's RMS amplitude of that stretch, or -1.
    double recordRms(int ms) {
        const qint64 from = recordedBytes();
        QTest::qWait(ms);
        return rmsOf(from, recordedBytes());
    }
    double rmsOf(qint64 from, qint64 to) {
        QFile all(monitorFile());
        if (!all.open(QIODevice::ReadOnly) || !all.seek(from & ~qint64{3})) {
            return -1;
        }
        const QString part = dir_.path() + QStringLiteral("/part%1.raw").arg(++recordings_);
        QFile out(part);
        out.open(QIODevice::WriteOnly);
        out.write(all.read((to - from) & ~qint64{3}));
        out.close();
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                   QStringLiteral("44100"), QStringLiteral("-e"), QStringLiteral("signed"),
                   QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                   QStringLiteral("2"), part, QStringLiteral("-n"), QStringLiteral("stat")});
        sox.waitForFinished(10000);
        const QByteArray stat = sox.readAllStandardError();
        const qsizetype at = stat.indexOf("RMS     amplitude:");
        if (at < 0) {
            return -1;
        }
        const qsizetype colon = stat.indexOf(':', at);
        const qsizetype end = stat.indexOf('\n', colon);
        return stat.mid(colon + 1, end - colon - 1).trimmed().toDouble();
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QProcess recorder_;
    EnvironmentOverride pulseServer_{"PULSE_SERVER"};
    bool ready_ = false;
    int recordings_ = 0;
};

// While it lives, ALSA's "default" device names a sound card that does not
// exist, so no mixer opens, whatever the desktop's sound server: ALSA reads a
// configuration of the test's own (ALSA_CONFIG_PATH) in place of the system's.
class NoSoundDevice {
public:
    NoSoundDevice() {
        const QString path = dir_.path() + QStringLiteral("/alsa.conf");
        QFile conf(path);
        if (conf.open(QIODevice::WriteOnly)) {
            conf.write("pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n");
        }
        alsaConfig_.set(path.toUtf8());
        ReloadAlsaConfiguration();
    }
    ~NoSoundDevice() {
        alsaConfig_.restore();
        ReloadAlsaConfiguration();
    }
    NoSoundDevice(const NoSoundDevice&) = delete;
    NoSoundDevice& operator=(const NoSoundDevice&) = delete;

private:
    QTemporaryDir dir_;
    EnvironmentOverride alsaConfig_{"ALSA_CONFIG_PATH"};
};

}  // namespace cantrix::test
