#include "core/shell/workahead.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace cantrix {

namespace {

constexpr int kNiceness = 10;

}  // namespace

void PutThisThreadBehindStartUp() {
    // On Linux a thread's niceness is its own: the thread's id names it.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNiceness);
}

int CurrentProcessor() {
    return ::sched_getcpu();
}

void MoveThisThreadOff(int processor) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Zero names the calling thread.
    if (processor < 0 || processor >= CPU_SETSIZE ||
        ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed)) {
        return;
    }
    CPU_CLR(processor, &allowed);
    if (CPU_COUNT(&allowed) > 0) {
        ::sched_setaffinity(0, sizeof allowed, &allowed);
    }
}

}  // namespace cantrix
