// The window list over Xlib, on a connection of its own.
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "core/companions/follower.h"
#include "platform/codepage.h"
#include "platform/windowlist.h"

// Xlib's macros (None, Bool, Status) clash with Qt's names: after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace cantrix {

namespace {

// Windows may vanish while they are read: their errors are expected.
int ignoreErrors(Display*, XErrorEvent*) {
    // Xlib ignores the returned value. What counts is returning at all, where the default handler
    // would print the error and exit the program.
    return 0;
}

// Installs the ignoring handler for its own lifetime. Xlib keeps one handler per process, not per
// display, so the previous one has to be put back.
class ErrorScope {
public:
    explicit ErrorScope(Display* display) : display_(display) {
        previous_ = XSetErrorHandler(ignoreErrors);
    }
    ~ErrorScope() {
        // Errors arrive later than the requests that caused them. The sync waits until the server
        // has handled them all, so a late error still meets ignoreErrors and not the restored
        // handler.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

// The limit counts bytes, so this is applied to text already in its final 8-bit form; shorter text
// passes unchanged.
std::string limited(std::string s) {
    if (s.size() > kWindowTextLimit) {
        s.resize(kWindowTextLimit);
    }
    return s;
}

class EmptyWindowList final : public WindowList {
public:
    std::vector<TopLevelWindow> topLevelWindows(const std::vector<unsigned long>&) override {
        return {};
    }
};

// Owns the connection it is given and closes it at the end, hence no copies: a second object would
// close the same display again.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(Display* display) : display_(display) {
        // False makes the server create a name it does not know yet, so the lookup gives a usable
        // atom even before another client has used it.
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        netSupportingCheck_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        netClientListStacking_ = XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    }
    ~X11WindowList() override { XCloseDisplay(display_); }
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::vector<TopLevelWindow> topLevelWindows(
        const std::vector<unsigned long>& ownWindows) override {
        // Covers the requests of the private helpers too; they install no handler themselves and
        // depend on this one.
        ErrorScope errors(display_);
        std::vector<Window> clients = managedClients();
        if (clients.empty()) {
            clients = clientsOfTree();
        }
        std::vector<TopLevelWindow> out;
        for (const Window w : clients) {
            if (std::find(ownWindows.begin(), ownWindows.end(), w) != ownWindows.end()) {
                continue;
            }
            XWindowAttributes attributes;
            // A status of 0 means the window could not be read, for instance because it has just
            // gone. IsViewable requires the window and all its ancestors to be mapped, and
            // override_redirect marks windows the manager leaves alone, such as menus and
            // tooltips.
            if (XGetWindowAttributes(display_, w, &attributes) == 0 ||
                attributes.map_state != IsViewable || attributes.override_redirect) {
                continue;
            }
            Window owner = None;
            // The transient-for hint is how X names an owner, as dialogs do. A hint that is
            // present but None counts as no owner.
            if (XGetTransientForHint(display_, w, &owner) != 0 && owner != None) {
                continue;
            }
            out.push_back({limited(titleOf(w)), limited(classOf(w))});
        }
        return out;
    }

private:
    // Window ids held in a property of type WINDOW; empty when missing.
    std::vector<Window> windowsProperty(Window w, Atom property) {
        std::vector<Window> result;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units, so up to 65536 ids are read. A property of another type
        // still returns Success, which is why the type is checked again below.
        if (XGetWindowProperty(display_, w, property, 0, 1 << 16, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (type == XA_WINDOW && format == 32) {
                // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, so
                // they must not be read as 32-bit integers.
                const auto* ids = reinterpret_cast<const unsigned long*>(data);
                result.assign(ids, ids + count);
            }
            XFree(data);
        }
        return result;
    }

    // The clients of a window manager that follows the desktop conventions,
    // highest first; empty when no live manager keeps the list (a stale list
    // stays on the root after the manager is gone).
    std::vector<Window> managedClients() {
        const Window root = DefaultRootWindow(display_);
        const std::vector<Window> check = windowsProperty(root, netSupportingCheck_);
        if (check.empty()) {
            return {};
        }
        // The window named on the root must name itself in the same property: if the root says
        // 0x400001, window 0x400001 must say so too. Once the manager's window is gone this read
        // comes back empty, and the caller walks the tree instead.
        const std::vector<Window> self = windowsProperty(check[0], netSupportingCheck_);
        if (self.empty() || self[0] != check[0]) {
            return {};
        }
        std::vector<Window> stacking = windowsProperty(root, netClientListStacking_);
        // The property runs from the lowest window to the highest: a, b, c becomes c, b, a.
        std::reverse(stacking.begin(), stacking.end());
        return stacking;
    }

    bool hasWmState(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // A length of 0 asks for no contents, only whether the property exists; the type stays
        // None when it does not.
        const bool found = XGetWindowProperty(display_, w, wmState_, 0, 0, False, AnyPropertyType,
                                              &type, &format, &count, &after, &data) == Success &&
                           type != None;
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }

    // The client inside a frame: the first window down the tree that
    // carries WM_STATE.
    Window clientIn(Window w, int depth) {
        // The window itself is tested before its children, so the outermost one with WM_STATE wins
        // and nothing inside it is searched.
        if (hasWmState(w)) {
            return w;
        }
        if (depth == 0) {
            return None;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &count) == 0) {
            return None;
        }
        Window found = None;
        // XQueryTree lists children from lowest to highest, so counting down tries the top one
        // first: with 3 children, i is 2, 1, 0. The loop ends at the first client found.
        for (unsigned int i = count; i-- > 0 && found == None;) {
            found = clientIn(children[i], depth - 1);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // Without a manager's list: the root's children, highest first, or the
    // clients inside them where a reparenting manager framed them.
    std::vector<Window> clientsOfTree() {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) ==
            0) {
            return out;
        }
        for (unsigned int i = count; i-- > 0;) {
            // Depth 3 tests the child and three levels below it. A child with no client inside is
            // listed itself, and topLevelWindows drops it later if it is hidden or unmanaged.
            const Window client = clientIn(children[i], 3);
            out.push_back(client != None ? client : children[i]);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return out;
    }

    // Prefers the UTF-8 _NET_WM_NAME and turns to the older WM_NAME when that is missing, of
    // another type or empty. Either way the text passes through QString, so both end in the same
    // ANSI encoding.
    std::string titleOf(Window w) {
        QString title;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, netWmName_, 0, 1024, False, utf8String_, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (type == utf8String_ && format == 8) {
                title = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                          static_cast<qsizetype>(count));
            }
            XFree(data);
        }
        if (title.isEmpty()) {
            XTextProperty text;
            if (XGetWMName(display_, w, &text) != 0 && text.value != nullptr) {
                char** list = nullptr;
                int n = 0;
                if (text.encoding == XA_STRING) {
                    title = QString::fromLatin1(reinterpret_cast<const char*>(text.value),
                                                static_cast<qsizetype>(text.nitems));
                } else if (Xutf8TextPropertyToTextList(display_, &text, &list, &n) >= Success &&
                           n > 0 && list != nullptr) {
                    title = QString::fromUtf8(list[0]);
                }
                // Freed outside the branches because `list` stays null for Latin-1 text and may be
                // set even when the conversion was not used.
                if (list != nullptr) {
                    XFreeStringList(list);
                }
                XFree(text.value);
            }
        }
        return CodePage::ansi().encode(title);
    }

    // WM_CLASS holds an instance name and a class name. Only the class is kept, but Xlib allocates
    // both, so both are freed.
    std::string classOf(Window w) {
        std::string name;
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(display_, w, &hint) != 0) {
            if (hint.res_class != nullptr) {
                name = hint.res_class;
            }
            if (hint.res_name != nullptr) {
                XFree(hint.res_name);
            }
            if (hint.res_class != nullptr) {
                XFree(hint.res_class);
            }
        }
        return name;
    }

    Display* display_;
    Atom wmState_;
    Atom netSupportingCheck_;
    Atom netClientListStacking_;
    Atom netWmName_;
    Atom utf8String_;
};

// The X display's list, connected at its first use (the follower's first
// poll) rather than while the program starts; a display that does not
// answer then leaves the list empty for good.
class DisplayWindowList final : public WindowList {
public:
    explicit DisplayWindowList(std::string displayName) : displayName_(std::move(displayName)) {}

    std::vector<TopLevelWindow> topLevelWindows(
        const std::vector<unsigned long>& ownWindows) override {
        if (!tried_) {
            tried_ = true;
            if (Display* display = XOpenDisplay(displayName_.c_str())) {
                list_ = std::make_unique<X11WindowList>(display);
            }
        }
        return list_ ? list_->topLevelWindows(ownWindows) : std::vector<TopLevelWindow>{};
    }

private:
    std::string displayName_;
    bool tried_ = false;
    std::unique_ptr<X11WindowList> list_;
};

}  // namespace

std::unique_ptr<WindowList> CreateWindowList() {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && *name != '\0') {
        return std::make_unique<DisplayWindowList>(name);
    }
    return std::make_unique<EmptyWindowList>();
}

}  // namespace cantrix
