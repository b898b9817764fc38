#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace cantrix {
namespace {

// The lock and the socket in a runtime folder of the test's own.
class RuntimeFolder {
public:
    RuntimeFolder() : previous_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", previous_); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    QString file(const QString& name) const { return runtime_.filePath(name); }

private:
    QTemporaryDir runtime_;
    QByteArray previous_;
};

std::string Path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Every path that names one settings file gives one key, whether the file
// exists yet or not; another file gives another.
TEST(SingleInstance, OneKeyPerSettingsFile) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("real")));
    QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link")));
    const QString key =
        SingleInstance::keyFor(Path(dir.filePath(QStringLiteral("real/Cantrix.dat"))));
    EXPECT_EQ(SingleInstance::keyFor(Path(dir.filePath(QStringLiteral("link/Cantrix.dat")))), key);
    EXPECT_EQ(SingleInstance::keyFor(Path(dir.filePath(QStringLiteral("real/./Cantrix.dat")))),
              key);
    QFile created(dir.filePath(QStringLiteral("real/Cantrix.dat")));
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    EXPECT_EQ(SingleInstance::keyFor(Path(dir.filePath(QStringLiteral("link/Cantrix.dat")))), key);
    EXPECT_NE(SingleInstance::keyFor(Path(dir.filePath(QStringLiteral("real/Other.dat")))), key);
}

// The first start runs; a later one for the same file hands over (the first
// hears it) and one for another file runs too. Once the first has gone, its
// files are gone and the next start runs.
TEST(SingleInstance, ALaterStartHandsOverToTheRunningOne) {
    RuntimeFolder runtime;
    QTemporaryDir dir;
    const std::string settings = Path(dir.filePath(QStringLiteral("Cantrix.dat")));
    auto first = std::make_unique<SingleInstance>(settings);
    ASSERT_EQ(first->role(), SingleInstance::Role::First);
    QSignalSpy forward(first.get(), &SingleInstance::comeForward);

    SingleInstance second(settings, 1000);
    EXPECT_EQ(second.role(), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(forward.wait(10000));
    EXPECT_EQ(forward.count(), 1);

    SingleInstance other(Path(dir.filePath(QStringLiteral("Other.dat"))), 1000);
    EXPECT_EQ(other.role(), SingleInstance::Role::First);

    // A copy that ends leaves nothing behind.
    first.reset();
    const QString key = SingleInstance::keyFor(settings);
    EXPECT_FALSE(QFile::exists(runtime.file(key + QStringLiteral(".lock"))));
    EXPECT_FALSE(QFile::exists(runtime.file(key + QStringLiteral(".socket"))));
    SingleInstance next(settings, 1000);
    EXPECT_EQ(next.role(), SingleInstance::Role::First);
}

// A copy that crashed leaves its lock file and its socket file behind; the
// lock is no longer held, so the next start runs and listens.
TEST(SingleInstance, FilesLeftByACrashedCopyDoNotStopTheNextStart) {
    RuntimeFolder runtime;
    QTemporaryDir dir;
    const std::string settings = Path(dir.filePath(QStringLiteral("Cantrix.dat")));
    const QString key = SingleInstance::keyFor(settings);
    for (const char* suffix : {".lock", ".socket"}) {
        QFile left(runtime.file(key + QLatin1String(suffix)));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("left behind");
    }
    SingleInstance first(settings, 1000);
    ASSERT_EQ(first.role(), SingleInstance::Role::First);
    QSignalSpy forward(&first, &SingleInstance::comeForward);
    SingleInstance second(settings, 1000);
    EXPECT_EQ(second.role(), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(forward.wait(10000));
}

}  // namespace
}  // namespace cantrix
