// One poll of the player follower: the walk over the desktop's top-level
// windows against the matching of the player titles found with the song
// titles, both in CPU time. Runs on the X display in DISPLAY, where it opens
// 50 top-level windows of its own (one of them a player's).
//   follower_bench [songs]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/companions/follower.h"
#include "platform/windowlist.h"

namespace {

// CPU time used so far by all threads of the process, so time spent asleep waiting for the X
// server does not count. Only the difference between two calls means anything here.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, which leaves the title list empty.
    const std::size_t songs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "follower_bench: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    for (int i = 0; i < 50; ++i) {
        const Window w = XCreateSimpleWindow(display, root, 10 + i, 10 + i, 100, 40, 0, 0, 0);
        // Window 25 alone carries the player's title and class. Its song 4321 is in the list below
        // only when `songs` is at least 4321, at index 4320.
        std::string title = i == 25 ? "17. Someone - Song Title 4321 - Winamp"
                                    : "Window number " + std::to_string(i);
        XStoreName(display, w, title.c_str());
        XClassHint hint;
        std::string name = i == 25 ? "winamp" : "other";
        std::string cls = i == 25 ? "Winamp v1.x" : "Other";
        // The hint holds bare pointers, so both strings must outlive the XSetClassHint call.
        hint.res_name = name.data();
        hint.res_class = cls.data();
        XSetClassHint(display, w, &hint);
        XMapWindow(display, w);
    }
    // Xlib buffers requests; this waits until the server has handled them all, so the windows
    // exist before the first poll.
    XSync(display, False);

    std::vector<std::string> titles;
    titles.reserve(songs);
    for (std::size_t j = 0; j < songs; ++j) {
        titles.push_back("Song Title " + std::to_string(j + 1));
    }
    auto list = cantrix::CreateWindowList();
    const int rounds = 200;
    double walk = 0;
    double match = 0;
    std::size_t found = 0;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = cpuSeconds();
        std::vector<std::string> playerTitles;
        for (const cantrix::TopLevelWindow& w : list->topLevelWindows({})) {
            if (!w.title.empty() && cantrix::IsPlayerClass(w.className)) {
                playerTitles.push_back(w.title);
            }
        }
        const double t1 = cpuSeconds();
        // The lambda returns views into `titles`, which must not change during the call.
        const auto candidates = cantrix::MatchCandidates(
            playerTitles, titles.size(),
            [&titles](std::size_t j) -> std::string_view { return titles[j]; });
        const double t2 = cpuSeconds();
        walk += t1 - t0;
        match += t2 - t1;
        found = candidates.size();
    }
    // The sums are in seconds over all rounds: 0.5 s over 200 rounds prints as 2.5 ms.
    std::printf(
        "poll with 50 windows and %zu songs (%zu candidates): walk %.3f ms, matching %.3f "
        "ms CPU; matching / walk %.2f\n",
        songs, found, walk * 1000 / rounds, match * 1000 / rounds, match / walk);
    // Closing the connection also destroys the 50 windows.
    XCloseDisplay(display);
    return 0;
}
