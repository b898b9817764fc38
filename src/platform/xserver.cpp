/*
 * Opens a brief connection to the named X server and copies its resource string before closing,
 * because Xlib frees that string together with the connection.
 */
#include "platform/xserver.h"

#include <X11/Xlib.h>

namespace cantrix {

XServerAnswer AskXServer(const std::string& display) {
    XServerAnswer answer;
    if (display.empty()) {
        return answer;
    }
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return answer;
    }
    answer.answered = true;
    if (const char* resources = XResourceManagerString(connection)) {
        answer.resources = resources;
    }
    XCloseDisplay(connection);
    return answer;
}

}  // namespace cantrix
