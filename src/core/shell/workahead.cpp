#include "core/shell/workahead.h"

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

}  // namespace cantrix
