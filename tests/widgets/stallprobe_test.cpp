#include "platform/stallprobe.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace cantrix {
namespace {

// The probe sees the thread held (here by a sleep inside a handler of the
// event loop) as one gap of at least that long, and forgets it on reset.
TEST(StallProbe, MeasuresHowLongTheThreadWasHeld) {
    StallProbe probe(2);
    probe.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.largestGapMs() > 0; }, 30000));
    QTimer::singleShot(0, [] { QThread::msleep(120); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.largestGapMs() >= 120; }, 30000));
    probe.reset();
    EXPECT_LT(probe.largestGapMs(), 120);
    probe.stop();
}

}  // namespace
}  // namespace cantrix
