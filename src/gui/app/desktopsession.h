#pragma once

#include <string>
#include <vector>

#include "core/shell/desktopsession.h"

namespace cantrix {

class TCantrixWin;

// How the program meets the desktop it starts on. Made before the
// application object: chooses the platform (through XWayland where it
// answers in a Wayland session) and the whole scale factor, and sets Qt's
// environment for them (core/shell/desktopsession.h).
class DesktopSession {
public:
    DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    const DesktopChoice& choice() const { return choice_; }

    // Before the main window is first shown: the window gets the largest size
    // that fits the screen's work area where its own does not, and the
    // variables set for Qt are taken back, so that programs started from this
    // one (a web browser, a mail program) choose for themselves.
    void opening(TCantrixWin& main);

private:
    DesktopChoice choice_;
    // The variables this object set.
    std::vector<std::string> set_;
};

// The outer size (in the design frame) that fits `main` into its screen's
// work area, never below the window's minimum size; its own where it fits.
// Then, once the window manager has framed the shown window, the same with
// the frame it really drew.
void FitToWorkArea(TCantrixWin& main);

}  // namespace cantrix
