#include "gui/widgets/offthread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace cantrix {
namespace {

// Waits on the calling (worker) thread until `done`, up to a deadline that
// only catches a hang; whether it came.
bool AwaitFromWorker(const std::atomic<bool>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
}

QProgressDialog* ShownBusyBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QProgressDialog*>(w); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The work runs on a thread of its own while the GUI thread goes on with its
// events: work that waits for a timer of the GUI thread ends. Without a busy
// box asked for, none shows however long the work takes.
TEST(OffGuiThread, TheGuiThreadGoesOnWhileTheWorkRuns) {
    std::atomic<bool> ticked = false;
    QTimer::singleShot(600, [&] { ticked = true; });
    bool sawTick = false;
    bool onOtherThread = false;
    bool boxSeen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { boxSeen = boxSeen || ShownBusyBox(); });
    look.start(20);
    RunOffGuiThread([&] {
        onOtherThread = QThread::currentThread() != QApplication::instance()->thread();
        sawTick = AwaitFromWorker(ticked);
    });
    EXPECT_TRUE(onOtherThread);
    EXPECT_TRUE(sawTick);
    EXPECT_FALSE(boxSeen);
}

// Work that lasts shows a busy box over its parent, which goes when the work
// ends.
TEST(OffGuiThread, LongWorkShowsABusyBoxUntilItEnds) {
    QWidget parent;
    parent.show();
    std::atomic<bool> boxShown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog* box = ShownBusyBox()) {
            EXPECT_EQ(box->parentWidget(), &parent);
            boxShown = true;
        }
    });
    look.start(20);
    bool sawBox = false;
    RunOffGuiThread([&] { sawBox = AwaitFromWorker(boxShown); }, BusyBox::AfterAMoment, &parent);
    look.stop();
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(ShownBusyBox(), nullptr);
}

}  // namespace
}  // namespace cantrix
