#include "platform/xserver.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace cantrix {

XServerAnswer AskXServer(const std::string& display) {
    XServerAnswer answer;
    if (display.empty()) {
        return answer;
    }
    // A bare protocol connection: the setup and one property, no more round
    // trips than that.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return answer;
    }
    answer.answered = true;
    // The resources are kept on the first screen's root window.
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem > 0) {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                             XCB_ATOM_STRING, 0, 100000000);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->type == XCB_ATOM_STRING && reply->format == 8) {
                answer.resources.assign(
                    static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            }
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return answer;
}

}  // namespace cantrix
