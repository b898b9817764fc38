#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cantrix {

// A top-level window of the desktop as the player follower sees it: its
// title and class name as 8-bit text in the ANSI code page of the user's
// locale, each at most 127 bytes.
struct TopLevelWindow {
    std::string title;
    std::string className;
};

// The desktop's top-level windows.
class WindowList {
public:
    virtual ~WindowList() = default;
    // The visible top-level windows that have no owner, from the highest to
    // the lowest in the stacking order, leaving out the windows whose native
    // ids are in `ownWindows`.
    virtual std::vector<TopLevelWindow> topLevelWindows(
        const std::vector<unsigned long>& ownWindows) = 0;
};

// The window list of the X display the program runs on; where there is none
// (offscreen, Wayland without XWayland) a list that is always empty.
std::unique_ptr<WindowList> CreateWindowList();

}  // namespace cantrix
