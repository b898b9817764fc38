#include "core/shell/workahead.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace cantrix {
namespace {

cpu_set_t AffinityOfThisThread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

// The thread that moves is the worker: its starter keeps every processor it
// had, and so does a thread started after it.
TEST(WorkAhead, AWorkerMovesOffItsStartersProcessorAndOnlyItself) {
    const cpu_set_t before = AffinityOfThisThread();
    if (CPU_COUNT(&before) < 2) {
        GTEST_SKIP() << "needs two processors";
    }
    cpu_set_t worker;
    int ranOn = -1;
    StartThreadAhead([&] {
        worker = AffinityOfThisThread();
        ranOn = CurrentProcessor();
    }).join();
    // One processor fewer (the starter's, which this thread may have left
    // since), and the worker ran on one of the others.
    cpu_set_t within;
    CPU_AND(&within, &worker, &before);
    EXPECT_TRUE(CPU_EQUAL(&within, &worker));
    EXPECT_EQ(CPU_COUNT(&worker), CPU_COUNT(&before) - 1);
    ASSERT_GE(ranOn, 0);
    EXPECT_TRUE(CPU_ISSET(ranOn, &worker));

    const cpu_set_t after = AffinityOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    cpu_set_t next;
    std::thread([&] { next = AffinityOfThisThread(); }).join();
    EXPECT_TRUE(CPU_EQUAL(&before, &next));
}

// Nothing to move to, or no processor known: the thread stays as it is.
TEST(WorkAhead, AWorkerWithNowhereElseToGoStays) {
    const cpu_set_t before = AffinityOfThisThread();
    const int here = CurrentProcessor();
    ASSERT_GE(here, 0);
    cpu_set_t onlyHere;
    CPU_ZERO(&onlyHere);
    CPU_SET(here, &onlyHere);
    cpu_set_t pinned;
    cpu_set_t unknown;
    std::thread([&] {
        ASSERT_EQ(::sched_setaffinity(0, sizeof onlyHere, &onlyHere), 0);
        MoveThisThreadOff(here);
        pinned = AffinityOfThisThread();
    }).join();
    std::thread([&] {
        MoveThisThreadOff(-1);
        unknown = AffinityOfThisThread();
    }).join();
    EXPECT_TRUE(CPU_EQUAL(&pinned, &onlyHere));
    EXPECT_TRUE(CPU_EQUAL(&unknown, &before));
}

}  // namespace
}  // namespace cantrix
