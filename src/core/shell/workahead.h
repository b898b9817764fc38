#pragma once

#include <thread>
#include <utility>

namespace cantrix {

// For a thread that does work ahead of need while the program starts: puts
// it behind the start-up itself and the display server it talks to on a busy
// machine, with a niceness of its own that it keeps to its end.
void PutThisThreadBehindStartUp();

// The processor that the calling thread runs on now; -1 when unknown.
int CurrentProcessor();

// For a thread just started to work ahead, given the processor its starter
// ran on as it started it: moves the thread to the other processors the
// process may use, if there are any. Started beside its starter, such a
// thread takes that processor from it, or has it moved to another with
// none of its caches, until the system spreads them.
void MoveThisThreadOff(int processor);

// Starts a thread that does `work` ahead of need, first moved off the
// processor of the thread that starts it (MoveThisThreadOff).
template <typename Work>
std::thread StartThreadAhead(Work work) {
    return std::thread([work = std::move(work), starter = CurrentProcessor()]() mutable {
        MoveThisThreadOff(starter);
        work();
    });
}

}  // namespace cantrix
