#pragma once

#include <string>

namespace cantrix {

// What the X server named by `display` (as in DISPLAY) answers, asked on a
// connection of its own before the program's windows exist.
struct XServerAnswer {
    bool answered = false;
    // The root window's resources (RESOURCE_MANAGER), where desktops keep
    // "Xft.dpi"; empty when none.
    std::string resources;
};

// An empty name, or a server that does not answer, gives no answer; nothing
// is printed either way.
XServerAnswer AskXServer(const std::string& display);

}  // namespace cantrix
